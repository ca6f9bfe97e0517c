/*
 * Measures the steady clock against the reading taken at construction, so results start near zero
 * and wall-clock changes don't affect them.
 */
#include "core/clock/system_monotonic_clock.h"

namespace quorlan {

SystemMonotonicClock::SystemMonotonicClock()
    : origin_(std::chrono::steady_clock::now()) {}

std::chrono::microseconds SystemMonotonicClock::now() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 origin_);
}

} // namespace quorlan
