#pragma once

#include <chrono>

namespace quorlan {

// A clock that only moves forward at a steady pace, whatever happens to the
// wall clock: the line on which durations, deadlines and timers are measured.
// `now` is the time elapsed since an arbitrary origin fixed by the
// implementation, in whole microseconds.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;

    virtual std::chrono::microseconds now() const = 0;
};

} // namespace quorlan
