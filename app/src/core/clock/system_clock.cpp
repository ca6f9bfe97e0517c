#include "core/clock/system_clock.h"

namespace quorlan {

Instant SystemClock::now() const {
    // system_clock counts UTC (Unix time); finer ticks than microseconds are dropped.
    return std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
}

} // namespace quorlan
