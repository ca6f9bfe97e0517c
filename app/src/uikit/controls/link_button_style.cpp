/*
 * Supplies the standard text link look as one compile-time constant, shared by reference and alive
 * for the whole run of the program.
 */
#include "uikit/controls/link_button_style.h"

#include "uikit/theme/app_palette.h"

namespace quorlan {

const LinkButtonStyle &LinkButtonStyle::standard() {
    static constexpr LinkButtonStyle style{
        .paddingX = 6,
        .paddingY = 4,
        .gap = 5,
        .radius = 8,
        .weight = 800,
        .hoverColour = palette::kInk,
        .hoverFill = palette::kHoverGrey,
        .pressFill = palette::kPressGrey,
    };
    return style;
}

} // namespace quorlan
