#pragma once

#include "lock/lock_window_system.h"
#include "lock/lockdown_switches.h"
#include "platform/linux/sleep_blocker.h"
#include "platform/linux/x11_window_thread.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

namespace quorlan::native {

// The lockdown's window system on Linux. On an X11 session the window thread
// starts when the main window is first bound and every job runs there,
// waited for at most three seconds. Without one (no display, a Wayland
// desktop, the offscreen platform) jobs run on the caller's thread: entry
// succeeds but reports that the window could not be restyled, key blocking
// and the guard stay off, and keep-awake still works through logind.
class LinuxLockWindowSystem : public LockWindowSystem {
public:
    static constexpr std::chrono::seconds kJobWait{3};
    static constexpr const char *kNoDisplay =
        "no X11 display (the lockdown holds on X11 sessions only)";

    LinuxLockWindowSystem(LockdownSwitches &switches, SleepBlocker &sleep, bool useX11,
                          std::int64_t ownProcess);
    ~LinuxLockWindowSystem() override;

    bool isWindow(std::uint64_t window) override;
    std::optional<EnterAnswer> enter(std::uint64_t window, bool save, bool strict) override;
    void exit(std::uint64_t window, std::optional<SavedLook> saved, bool keepAwakeWish,
              bool wait) override;
    void keepAwake(bool on) override;

private:
    // The window thread, started on first use; null without X11.
    X11WindowThread *windowThread(bool startIfNeeded);

    LockdownSwitches &switches_;
    SleepBlocker &sleep_;
    const bool useX11_;
    const std::int64_t ownProcess_;
    std::mutex mutex_;
    bool started_ = false;
    std::unique_ptr<X11WindowThread> thread_;
};

} // namespace quorlan::native
