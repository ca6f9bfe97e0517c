/*
 * Supplies the standard group header look, created on the first call and shared by reference after
 * that.
 */
#include "uikit/controls/group_header_style.h"

#include "uikit/theme/app_palette.h"

namespace quorlan {

const GroupHeaderStyle &GroupHeaderStyle::standard() {
    static const GroupHeaderStyle style{
        .spacing = 8,
        .dividerThickness = 1,
        .divider = palette::kHairline,
        .count = palette::kFaint,
    };
    return style;
}

} // namespace quorlan
