/*
 * Supplies the standard icon button look as a shared compile-time constant.
 */
#include "uikit/controls/icon_button_style.h"

#include "uikit/theme/app_palette.h"

namespace quorlan {

const IconButtonStyle &IconButtonStyle::standard() {
    // By these numbers a side of 32 gives an icon of 17.92, while 40 would give 22.4 and stops at
    // 20.
    static constexpr IconButtonStyle style{
        .radius = 8,
        .iconShare = 0.56,
        .maxIconSize = 20,
        .hoverIcon = palette::kInk,
        .hoverFill = palette::kHoverGrey,
        .pressFill = palette::kPressGrey,
        .disabledOpacity = 0.4,
    };
    return style;
}

} // namespace quorlan
