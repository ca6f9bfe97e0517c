/*
 * Supplies the standard focus ring look as one compile-time constant that callers share by
 * reference.
 */
#include "uikit/controls/focus_ring_style.h"

#include "uikit/theme/app_palette.h"

namespace quorlan {

const FocusRingStyle &FocusRingStyle::standard() {
    static constexpr FocusRingStyle style{
        .outset = 4,
        .width = 2,
        .colour = palette::kFocusRing,
    };
    return style;
}

} // namespace quorlan
