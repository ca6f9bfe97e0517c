#pragma once

// A lockdown over a private X11 desktop (Xvfb with openbox): the lock
// service on the real X11 window system, with a faked heartbeat clock and
// a passing pre-check.
#include "lock/lock_service.h"
#include "platform/linux/linux_lock_window_system.h"
#include "x_desktop.h"

#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace quorlan::native::test {

// A window of the test's own process may say it is another program's; the
// lockdown sees through that, so windows that must count as another
// program's come from an Intruder.
constexpr pid_t kOtherProgram = 1;

class NoSleepBlocker : public SleepBlocker {
public:
    void hold(bool on) override { held = on; }
    bool held = false;
};

class X11LockdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = XDesktop::missingServer())
            GTEST_SKIP() << *missing;
        desktop = std::make_unique<XDesktop>();
        windows = std::make_unique<LinuxLockWindowSystem>(switches, sleep, true, getpid());
        service = std::make_unique<LockService>(
            state, *windows, switches, [this] { return now; },
            [](bool) {
                PrecheckReport report;
                report.ok = true;
                return report;
            });
    }

    void TearDown() override {
        service.reset();
        windows.reset();
        desktop.reset();
    }

    Window examWindow() {
        const Window window = desktop->createWindow("Quorlan", getpid(), 100, 80, 640, 480);
        original = desktop->geometry(window);
        EXPECT_EQ(service->init(window, "0.3.2"), LockService::InitRefusal::kNone);
        return window;
    }

    bool coversScreenAlone(Window window) {
        return desktop->geometry(window) ==
               XDesktop::Geometry{0, 0, desktop->screenWidth(), desktop->screenHeight()};
    }

    bool coversScreen(Window window) {
        return desktop->hasState(window, "_NET_WM_STATE_FULLSCREEN") &&
               desktop->hasState(window, "_NET_WM_STATE_ABOVE") &&
               desktop->geometry(window) ==
                   XDesktop::Geometry{0, 0, desktop->screenWidth(), desktop->screenHeight()};
    }

    bool restored(Window window) {
        return !desktop->hasState(window, "_NET_WM_STATE_FULLSCREEN") &&
               !desktop->hasState(window, "_NET_WM_STATE_ABOVE") &&
               !desktop->hasProperty(window, "_MOTIF_WM_HINTS") &&
               desktop->geometry(window) == original;
    }

    LockState state;
    LockdownSwitches switches;
    NoSleepBlocker sleep;
    std::chrono::steady_clock::time_point now{};
    std::unique_ptr<XDesktop> desktop;
    std::unique_ptr<LinuxLockWindowSystem> windows;
    std::unique_ptr<LockService> service;
    XDesktop::Geometry original{};
};

} // namespace quorlan::native::test
