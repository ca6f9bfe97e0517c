#pragma once

#include "core/clock/clock.h"
#include "core/clock/monotonic_clock.h"
#include "core/clock/timer_scheduler.h"

#include <chrono>
#include <cstdint>

namespace quorlan {

// The time the outbox runs on: the wall clock stamps rows (their next-at is
// wall time on disk), the monotonic clock measures waits and the instants
// handed to the listener, and the scheduler wakes sleeping lanes. All three
// belong to the runtime and outlive every sender.
struct OutboxClocks {
    const Clock &wall;
    const MonotonicClock &monotonic;
    TimerScheduler &timers;

    std::int64_t wallMs() const {
        return std::chrono::floor<std::chrono::milliseconds>(wall.now().time_since_epoch()).count();
    }
    std::int64_t monotonicMs() const {
        return std::chrono::floor<std::chrono::milliseconds>(monotonic.now()).count();
    }
};

} // namespace quorlan
