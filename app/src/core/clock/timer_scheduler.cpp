/*
 * Checks and normalises timer requests, passes them to the implementation's arm, and wraps the
 * returned id in a handle. All handles watch self_, so dropping that one pointer disconnects them
 * together.
 */
#include "core/clock/timer_scheduler.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace quorlan {

TimerScheduler::TimerScheduler()
    : self_(std::make_shared<TimerScheduler *>(this)) {}

TimerScheduler::~TimerScheduler() = default;

TimerHandle TimerScheduler::schedule(std::chrono::microseconds delay, Callback callback) {
    const auto id = arm(std::max(delay, std::chrono::microseconds::zero()),
                        std::chrono::microseconds::zero(), std::move(callback));
    return TimerHandle(self_, id);
}

TimerHandle TimerScheduler::scheduleRepeating(std::chrono::microseconds interval,
                                              Callback callback) {
    // A zero interval would fire forever without time moving on.
    if (interval <= std::chrono::microseconds::zero())
        throw std::invalid_argument("repeating timer needs a positive interval");
    // The interval doubles as the first delay, so the first run comes one interval from now.
    const auto id = arm(interval, interval, std::move(callback));
    return TimerHandle(self_, id);
}

void TimerScheduler::retireHandles() {
    // Handles hold only weak references, so their next lock finds nothing.
    self_.reset();
}

} // namespace quorlan
