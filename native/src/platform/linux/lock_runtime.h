#pragma once

#include "lock/app_closer.h"
#include "lock/lock_service.h"
#include "lock/lockdown_switches.h"
#include "lock/precheck.h"
#include "platform/linux/linux_lock_window_system.h"
#include "platform/linux/linux_precheck_probe.h"
#include "platform/linux/sleep_blocker.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace quorlan::native {

// The lockdown of this process as the exports reach it: the lock service
// over the desktop's window system, the watchdog thread, the pre-check of
// this machine and the closing of programs. Made on first use; its threads
// stop when the library goes (at process exit).
class LockRuntime {
public:
    static LockRuntime &process();

    LockRuntime();
    ~LockRuntime();
    LockRuntime(const LockRuntime &) = delete;
    LockRuntime &operator=(const LockRuntime &) = delete;

    LockService &service() { return service_; }

    // Starts the watchdog once per process; the system's reason when it
    // could not (it is not tried again).
    std::optional<std::string> startWatchdog();

    // The machine's verdict; unreadable names the probes that could not be
    // read.
    PrecheckReport precheck(bool strict, std::vector<std::string> *unreadable = nullptr);

    CloseOutcome closeApp(std::string_view exe);

    // Replaces the machine's probe (tests in this process only; the
    // library's interface has no way to it).
    void useProbe(std::unique_ptr<PrecheckProbe> probe);

private:
    void watch();

    LockdownSwitches switches_;
    DesktopSleepBlocker sleep_;
    LinuxLockWindowSystem windows_;
    LockService service_;

    std::mutex probeMutex_;
    std::unique_ptr<PrecheckProbe> probe_;

    std::mutex watchdogMutex_;
    std::condition_variable watchdogWake_;
    bool watchdogTried_ = false;
    bool stopping_ = false;
    std::thread watchdog_;
};

} // namespace quorlan::native
