/*
 * Carries out lockdown jobs on the X11 window thread or, when there is none, directly on the
 * caller's thread. isWindow is the one method that starts the thread, so it has to come before
 * enter for the X11 path to be taken; the other methods use the thread only if it exists. On both
 * paths entering, leaving and keep-awake also set the sleep blocker.
 */
#include "platform/linux/linux_lock_window_system.h"

#include <cstdint>

namespace quorlan::native {

LinuxLockWindowSystem::LinuxLockWindowSystem(LockdownSwitches &switches, SleepBlocker &sleep,
                                             bool useX11, std::int64_t ownProcess)
    : switches_(switches)
    , sleep_(sleep)
    , useX11_(useX11)
    , ownProcess_(ownProcess) {}

LinuxLockWindowSystem::~LinuxLockWindowSystem() = default;

X11WindowThread *LinuxLockWindowSystem::windowThread(bool startIfNeeded) {
    std::lock_guard lock(mutex_);
    if (!started_ && startIfNeeded && useX11_) {
        // Set before the start, so a start that yields no thread is not repeated by later calls.
        // The mutex is held throughout, so concurrent callers get the same thread.
        started_ = true;
        thread_ = X11WindowThread::start(switches_, ownProcess_);
    }
    return thread_.get();
}

bool LinuxLockWindowSystem::isWindow(std::uint64_t window) {
    X11WindowThread *thread = windowThread(true);
    if (thread == nullptr)
        return window != 0;
    // X11 window ids have 32 bits; without this test the cast below would turn 0x100000001 into
    // window 1.
    if (window > UINT32_MAX)
        return false;
    const std::optional<bool> exists = thread->call<bool>(
        [window](X11Lockdown &lockdown) {
            return lockdown.exists(static_cast<xcb_window_t>(window));
        },
        kJobWait);
    // No answer within the wait counts as no window.
    return exists.value_or(false);
}

std::optional<EnterAnswer> LinuxLockWindowSystem::enter(std::uint64_t window, bool save,
                                                        bool strict) {
    X11WindowThread *thread = windowThread(false);
    if (thread == nullptr) {
        switches_.engage(window, strict);
        sleep_.hold(true);
        return EnterAnswer{std::nullopt, kNoDisplay};
    }
    return thread->call<EnterAnswer>(
        [this, window, save, strict](X11Lockdown &lockdown) {
            EnterAnswer answer = lockdown.enter(static_cast<xcb_window_t>(window), save, strict);
            sleep_.hold(true);
            return answer;
        },
        kJobWait);
}

void LinuxLockWindowSystem::exit(std::uint64_t window, std::optional<SavedLook> saved,
                                 bool keepAwakeWish, bool wait) {
    X11WindowThread *thread = windowThread(false);
    if (thread == nullptr) {
        switches_.release();
        // The caller's wish decides whether sleep stays blocked once the lockdown ends.
        sleep_.hold(keepAwakeWish);
        return;
    }
    // The job holds its own copies because, when posted, it can run after this call has returned.
    auto job = [this, window, saved = std::move(saved), keepAwakeWish](X11Lockdown &lockdown) {
        lockdown.exit(static_cast<xcb_window_t>(window), saved);
        sleep_.hold(keepAwakeWish);
        return true;
    };
    if (wait)
        thread->call<bool>(std::move(job), kJobWait);
    else
        thread->post([job = std::move(job)](X11Lockdown &lockdown) { job(lockdown); });
}

void LinuxLockWindowSystem::keepAwake(bool on) {
    X11WindowThread *thread = windowThread(false);
    if (thread == nullptr) {
        sleep_.hold(on);
        return;
    }
    // Run on the window thread, like the holds set by enter and exit while that thread exists.
    thread->call<bool>(
        [this, on](X11Lockdown &) {
            sleep_.hold(on);
            return true;
        },
        kJobWait);
}

} // namespace quorlan::native
