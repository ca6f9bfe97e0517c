/*
 * Reads the battery through the native bridge, once on construction and then on a repeating timer,
 * and publishes the result through a notifier. The notifier is set only when a reading differs
 * from the one it holds. Disposal cancels the timer, and a later poll does nothing.
 */
#include "exam/launch/battery_poller.h"

#include "core/clock/timer_scheduler.h"
#include "core/native_bridge/native_bridge.h"

namespace quorlan::sitting {

namespace {

// Two absent readings are the same; an absent and a present one are not.
bool sameReading(const std::optional<BatteryStatus> &a, const std::optional<BatteryStatus> &b) {
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->percent == b->percent && a->charging == b->charging && a->hasBattery == b->hasBattery;
}

} // namespace

BatteryPoller::BatteryPoller(NativeBridge &native, TimerScheduler &timers,
                             std::chrono::milliseconds interval)
    : native_(native) {
    poll();
    timer_ = timers.scheduleRepeating(interval, [this] { poll(); });
}

BatteryPoller::~BatteryPoller() {
    dispose();
}

void BatteryPoller::poll() {
    if (disposed_)
        return;
    std::optional<BatteryStatus> reading;
    try {
        reading = native_.battery();
    } catch (...) {
        // The banner keeps what it showed; the next poll tries again.
        return;
    }
    // A machine that reports no battery is treated like one without a reading.
    if (reading && !reading->hasBattery)
        reading.reset();
    if (!sameReading(reading, status_.value()))
        status_.set(reading);
}

void BatteryPoller::dispose() {
    if (disposed_)
        return;
    disposed_ = true;
    timer_.cancel();
    status_.dispose();
}

} // namespace quorlan::sitting
