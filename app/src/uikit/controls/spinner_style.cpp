/*
 * Builds the standard spinner look once and returns that same instance on every call.
 */
#include "uikit/controls/spinner_style.h"

namespace quorlan {

const SpinnerStyle &SpinnerStyle::standard() {
    static const SpinnerStyle style{
        .stroke = 2, .sweepDegrees = 270, .turn = std::chrono::milliseconds(900)};
    return style;
}

} // namespace quorlan
