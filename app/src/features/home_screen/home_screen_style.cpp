/*
 * Supplies the one shared set of measures and colours that home widgets fall back on when given no
 * style.
 */
#include "features/home_screen/home_screen_style.h"

#include "uikit/theme/app_palette.h"

namespace quorlan {

const HomeScreenStyle &HomeScreenStyle::standard() {
    // Built on the first call and kept until exit, so widgets can hold a reference.
    static const HomeScreenStyle style{
        .pageWidth = 848,
        .pagePadding = {56, 52, 56, 52},
        .heading = {},
        .headingGap = 10,
        .introGap = 28,
        .bannerGap = 24,
        .midtermPlaceholders = {74, 74, 74},
        .placeholderGap = 12,
        .placeholderRadius = 18,
        .placeholder = palette::kPlaceholder,
        .updateIcon = {57464}, // circle-arrow-down
    };
    return style;
}

} // namespace quorlan
