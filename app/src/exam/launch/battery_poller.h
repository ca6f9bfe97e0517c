#pragma once

#include "core/clock/timer_handle.h"
#include "core/native_bridge/native_records.h"
#include "exam/engine/session/value_notifier.h"

#include <chrono>
#include <optional>

namespace quorlan {
class NativeBridge;
class TimerScheduler;
} // namespace quorlan

namespace quorlan::sitting {

// The computer's battery during a practice sitting, for the runner's
// low-battery banner. Reads it at once and then every kInterval; a machine
// without a battery, or one that reports none, has no status. A reading
// that fails or is malformed keeps the status it had. UI thread only.
class BatteryPoller {
public:
    static constexpr std::chrono::seconds kInterval{30};

    // The bridge and the scheduler must outlive the poller.
    BatteryPoller(NativeBridge &native, TimerScheduler &timers,
                  std::chrono::milliseconds interval = kInterval);
    BatteryPoller(const BatteryPoller &) = delete;
    BatteryPoller &operator=(const BatteryPoller &) = delete;
    ~BatteryPoller();

    const ValueNotifier<std::optional<BatteryStatus>> &status() const { return status_; }

    void poll();
    // Stops polling and drops the listeners; once.
    void dispose();

private:
    NativeBridge &native_;
    TimerHandle timer_;
    ValueNotifier<std::optional<BatteryStatus>> status_{};
    bool disposed_ = false;
};

} // namespace quorlan::sitting
