/*
 * Scales a scroll delta and checks its range while it is still a double, because casting an
 * out-of-range double to an integer is undefined.
 */
#include "wheel_step.h"

#include <cmath>
#include <limits>

namespace quorlan::webview {

std::int16_t wheelStep(double delta) {
    const double scaled = std::trunc(delta * 1.5);
    // NaN would pass both limit checks.
    if (std::isnan(scaled))
        return 0;
    constexpr double lowest = std::numeric_limits<std::int16_t>::min();
    constexpr double highest = std::numeric_limits<std::int16_t>::max();
    if (scaled <= lowest)
        return std::numeric_limits<std::int16_t>::min();
    if (scaled >= highest)
        return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(scaled);
}

} // namespace quorlan::webview
