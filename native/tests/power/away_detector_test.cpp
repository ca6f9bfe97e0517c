// The away test over a fake window system.
#include "power/away_detector.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace quorlan::native {
namespace {

constexpr std::int64_t kOwnProcess = 4242;

class FakeWindowSystem : public WindowSystem {
public:
    struct Window {
        std::optional<std::int64_t> process;
        std::optional<WindowId> owner;
    };

    std::optional<WindowId> active;
    std::map<WindowId, Window> windows;
    int monitors = 1;
    bool connected = true;

    bool reachable() const override { return connected; }
    std::optional<WindowId> activeWindow() override { return active; }
    std::optional<std::int64_t> windowProcess(WindowId window) override {
        const auto found = windows.find(window);
        return found == windows.end() ? std::nullopt : found->second.process;
    }
    std::optional<WindowId> windowOwner(WindowId window) override {
        const auto found = windows.find(window);
        return found == windows.end() ? std::nullopt : found->second.owner;
    }
    int monitorCount() override { return monitors; }
};

TEST(AwayDetector, WhoIsInFront) {
    enum : WindowSystem::WindowId {
        kExam = 1,
        kDialog,
        kOwnChild,
        kTaskbar,
        kStranger,
        kLoopA,
        kLoopB
    };
    const std::map<WindowSystem::WindowId, FakeWindowSystem::Window> desktop = {
        {kExam, {kOwnProcess, std::nullopt}},
        // A dialog that does not name its process, owned by the exam window.
        {kDialog, {std::nullopt, kOwnChild}},
        {kOwnChild, {std::nullopt, kExam}},
        {kTaskbar, {100, std::nullopt}},
        // Another process's window that the exam window owns counts as the exam's.
        {kStranger, {200, kExam}},
        {kLoopA, {300, kLoopB}},
        {kLoopB, {301, kLoopA}},
    };
    struct Case {
        const char *label;
        std::optional<WindowSystem::WindowId> active;
        int monitors;
        bool away;
        bool reachable = true;
    };
    const Case cases[] = {
        {"exam window in front", kExam, 1, false},
        {"nothing in front", std::nullopt, 1, true},
        {"exam's dialog in front", kDialog, 1, false},
        {"taskbar in front", kTaskbar, 1, true},
        {"a window owned by the exam window", kStranger, 1, false},
        {"a window that vanished", 99, 1, true},
        {"owners in a loop", kLoopA, 1, true},
        {"second display", kExam, 2, true},
        {"no window system to ask", std::nullopt, 1, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        FakeWindowSystem windows;
        windows.windows = desktop;
        windows.active = c.active;
        windows.monitors = c.monitors;
        windows.connected = c.reachable;
        EXPECT_EQ(AwayDetector(windows, kOwnProcess).awayNow(), c.away);
    }
}

} // namespace
} // namespace quorlan::native
