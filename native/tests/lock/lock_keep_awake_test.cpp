// The keep-awake wish against lockdowns, through the Linux window system
// without a display (entry still succeeds; keep-awake goes through logind).
#include "lock/lock_service.h"
#include "platform/linux/linux_lock_window_system.h"

#include <gtest/gtest.h>

namespace quorlan::native {
namespace {

using namespace std::chrono_literals;

// Remembers the last request alone. The tests look at whether sleep is blocked after a step, not
// at how many calls it took to get there.
class FakeSleepBlocker : public SleepBlocker {
public:
    void hold(bool on) override { held = on; }
    bool held = false;
};

enum class Step { kWishOn, kWishOff, kEnter, kExit, kStopHeartbeat };

// The two lists run in parallel and must have the same length, since awake[i] is read for each
// step i.
struct AwakeRow {
    const char *label;
    std::vector<Step> steps;
    // Whether the system is kept awake after each step.
    std::vector<bool> awake;
};

// The system stays awake while the wish or a lockdown asks for it. With wish on, enter, wish off,
// exit, the lockdown alone carries the third step and nothing is left after the fourth, which
// gives true, true, true, false.
const AwakeRow kAwakeRows[] = {
    {"a lockdown alone", {Step::kEnter, Step::kExit}, {true, false}},
    {"the wish alone", {Step::kWishOn, Step::kWishOff}, {true, false}},
    {"wish before, kept after the exit",
     {Step::kWishOn, Step::kEnter, Step::kExit},
     {true, true, true}},
    {"wish dropped during the lockdown: awake until the exit",
     {Step::kWishOn, Step::kEnter, Step::kWishOff, Step::kExit},
     {true, true, true, false}},
    {"wish raised during the lockdown: awake after the exit",
     {Step::kEnter, Step::kWishOn, Step::kExit},
     {true, true, true}},
    {"watchdog release without the wish", {Step::kEnter, Step::kStopHeartbeat}, {true, false}},
    {"watchdog release keeps the wish",
     {Step::kWishOn, Step::kEnter, Step::kStopHeartbeat},
     {true, true, true}},
};

TEST(KeepAwake, WishAgainstLockdowns) {
    for (const AwakeRow &row : kAwakeRows) {
        SCOPED_TRACE(row.label);
        // State, switches, blocker and service are built anew for each row, so a wish left on by
        // one row cannot keep the next one awake.
        LockState state;
        LockdownSwitches switches;
        FakeSleepBlocker sleep;
        LinuxLockWindowSystem windows(switches, sleep, false, 4242);
        // The service reads this variable through a lambda that captures it by reference, so
        // adding to it below moves the service's clock without any waiting.
        std::chrono::steady_clock::time_point now{};
        LockService service(
            state, windows, switches, [&] { return now; },
            [](bool) {
                PrecheckReport report;
                report.ok = true;
                return report;
            });
        ASSERT_EQ(service.init(0x400001, "0.3.2"), LockService::InitRefusal::kNone);
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            switch (row.steps[i]) {
            case Step::kWishOn:
                service.keepAwake(true);
                break;
            case Step::kWishOff:
                service.keepAwake(false);
                break;
            case Step::kEnter:
                service.enter(false);
                break;
            case Step::kExit:
                service.exit();
                break;
            case Step::kStopHeartbeat:
                // Eleven seconds without a heartbeat is past the ten-second limit, so the tick has
                // to report a release. The assertion stops the test if it does not, because the
                // awake check after it would then describe a lockdown still in force.
                now += 11s;
                ASSERT_TRUE(service.watchdogTick());
                break;
            }
            EXPECT_EQ(sleep.held, row.awake[i]) << "after step " << i;
        }
    }
}

TEST(KeepAwake, WithoutDisplayEntrySucceedsWithANote) {
    LockState state;
    LockdownSwitches switches;
    FakeSleepBlocker sleep;
    LinuxLockWindowSystem windows(switches, sleep, false, 4242);
    LockService service(
        state, windows, switches, [] { return std::chrono::steady_clock::now(); },
        [](bool) {
            PrecheckReport report;
            report.ok = true;
            return report;
        });
    // Without a display a handle cannot be looked up, yet zero is still refused; the next line
    // shows that an arbitrary other number is taken.
    EXPECT_EQ(service.init(0, "0.3.2"), LockService::InitRefusal::kNotAWindow);
    ASSERT_EQ(service.init(12345, "0.3.2"), LockService::InitRefusal::kNone);
    const LockService::Entry entry = service.enter(true);
    EXPECT_EQ(entry.outcome, LockService::Entry::Outcome::kLocked);
    // The service puts "fullscreen failed: " in front of the reason given by the window system,
    // and the outcome stays kLocked.
    EXPECT_EQ(entry.note, std::string("fullscreen failed: ") + LinuxLockWindowSystem::kNoDisplay);
    EXPECT_TRUE(state.locked());
    service.exit();
    EXPECT_FALSE(state.locked());
    // The switches are shared between the service and the window system, so the exit has to clear
    // them as well as the state.
    EXPECT_FALSE(switches.active);
}

} // namespace
} // namespace quorlan::native
