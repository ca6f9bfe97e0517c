#pragma once

#include "core/clock/monotonic_clock.h"

namespace quorlan {

// The machine's steady clock, counted from the moment this object was made
// (a stopwatch started at construction). Safe to read from any thread.
class SystemMonotonicClock final : public MonotonicClock {
public:
    SystemMonotonicClock();

    std::chrono::microseconds now() const override;

private:
    std::chrono::steady_clock::time_point origin_;
};

} // namespace quorlan
