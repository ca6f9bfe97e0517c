/*
 * Holds the process-wide lock service and its watchdog thread, and provides the pre-check and app
 * closing. The service calls back into precheck, which gathers facts through probe_ and has
 * assessMachine judge them. watchdogMutex_ guards the starting and stopping of the thread,
 * probeMutex_ the probe.
 */
#include "platform/linux/lock_runtime.h"

#include "platform/linux/linux_processes.h"
#include "platform/linux/x11_client_windows.h"
#include "platform/linux/xcb_connection.h"

#include <chrono>
#include <pthread.h>
#include <system_error>
#include <unistd.h>

namespace quorlan::native {
namespace {

constexpr std::chrono::seconds kWatchdogPeriod{1};

} // namespace

LockRuntime &LockRuntime::process() {
    // The shared lock state is made first, so that it outlives this
    // object's threads when the process ends.
    LockState::process();
    static LockRuntime runtime;
    return runtime;
}

LockRuntime::LockRuntime()
    : windows_(switches_, sleep_, isX11Session(), ::getpid())
    , service_(
          LockState::process(), windows_, switches_,
          [] { return std::chrono::steady_clock::now(); },
          [this](bool strict) { return precheck(strict); }) {}

LockRuntime::~LockRuntime() {
    {
        // Set under the mutex, so the change cannot fall between the watchdog's test of stopping_
        // and its wait, where the wake-up would be missed and the join held up for a period.
        std::lock_guard lock(watchdogMutex_);
        stopping_ = true;
    }
    watchdogWake_.notify_all();
    if (watchdog_.joinable())
        watchdog_.join();
}

std::optional<std::string> LockRuntime::startWatchdog() {
    std::lock_guard lock(watchdogMutex_);
    // The start is attempted once; an error text goes to the call that made the attempt.
    if (watchdogTried_)
        return std::nullopt;
    watchdogTried_ = true;
    try {
        watchdog_ = std::thread([this] { watch(); });
    } catch (const std::system_error &error) {
        return error.what();
    }
    return std::nullopt;
}

void LockRuntime::watch() {
    pthread_setname_np(pthread_self(), "quorlan-watchdog");
    std::unique_lock lock(watchdogMutex_);
    // wait_for returns false when the period passes with stopping_ unset, which leads to one tick.
    // A spurious wake does not cause a tick.
    while (!watchdogWake_.wait_for(lock, kWatchdogPeriod, [this] { return stopping_; })) {
        // Released during the tick so that the destructor can set stopping_ meanwhile; its join
        // still waits for the tick to end.
        lock.unlock();
        service_.watchdogTick();
        lock.lock();
    }
}

PrecheckReport LockRuntime::precheck(bool strict, std::vector<std::string> *unreadable) {
    MachineFacts facts;
    {
        // Held through gather, so useProbe cannot destroy a probe in use. The verdict needs no
        // lock, as it works on the local facts.
        std::lock_guard lock(probeMutex_);
        if (!probe_)
            probe_ =
                std::make_unique<LinuxPrecheckProbe>(LinuxPrecheckProbe::systemSources(::getpid()));
        facts = probe_->gather(strict);
    }
    if (unreadable != nullptr)
        *unreadable = facts.unreadable;
    return assessMachine(facts, strict);
}

void LockRuntime::useProbe(std::unique_ptr<PrecheckProbe> probe) {
    std::lock_guard lock(probeMutex_);
    // After a null probe the next precheck builds the system one.
    probe_ = std::move(probe);
}

CloseOutcome LockRuntime::closeApp(std::string_view exe) {
    LinuxProcesses processes("/");
    X11WindowCloser windows(::getpid());
    return AppCloser(processes, windows).close(exe);
}

} // namespace quorlan::native
