/*
 * Builds the measurements and colours common to the text fields once, on the first call, and
 * returns the same constant instance afterwards.
 */
#include "uikit/controls/text_field_style.h"

#include "uikit/theme/app_palette.h"

namespace quorlan {

const TextFieldStyle &TextFieldStyle::standard() {
    // Designated initialisers must keep the struct's order; a field left out becomes zero or
    // empty.
    static const TextFieldStyle style{
        .radius = 12,
        .halo = 3,
        .focusBorder = palette::kBrandBlue,
        .focusHalo = palette::kFocusHalo,
        .focusBorderWidth = 1.5,
        .borderWidth = 1,
        .text = palette::kInk,
        .selection = palette::kSelection,
        .restShadow = {{0x0A0F172A, {0, 1}, 2, 0}},
        .padding = {14, 0, 8, 0},
        .spacing = 10,
        .iconSize = 18,
        .clearSide = 28,
    };
    return style;
}

} // namespace quorlan
