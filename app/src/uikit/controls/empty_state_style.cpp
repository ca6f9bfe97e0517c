/*
 * Builds the neutral and error looks of the empty-state panel on the first call and hands out the
 * same instance from then on, so an EmptyState can keep a plain reference to it for its whole
 * life.
 */
#include "uikit/controls/empty_state_style.h"

#include "uikit/theme/app_palette.h"

namespace quorlan {

const EmptyStateStyle &EmptyStateStyle::standard() {
    static const EmptyStateStyle style{
        .neutral = {0xFFE8F0FB, palette::kBrandBlue},
        .error = {palette::kErrorPalePressed, palette::kError},
        .panel = palette::kWhite,
        .errorPanel = palette::kErrorPale,
        .errorBorder = palette::kErrorLine,
        .radius = 22,
        .frame = palette::kHairline,
        .frameWidth = 1.5,
        .dash = 6,
        .dashGap = 4,
        .padding = {40, 36, 40, 36},
        .tileSide = 64,
        .tileRadius = 18,
        .iconSize = 28,
        .tileGap = 18,
        .headingGap = 8,
        .actionGap = 22,
    };
    return style;
}

} // namespace quorlan
