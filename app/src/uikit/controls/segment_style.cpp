/*
 * Builds the standard look of the segmented filter once, on the first call, and hands out the same
 * constant instance from then on.
 */
#include "uikit/controls/segment_style.h"

#include "uikit/theme/app_palette.h"

namespace quorlan {

const SegmentStyle &SegmentStyle::standard() {
    // The track's radius of 11 is the segment's 8 plus the padding of 3, which keeps the nested
    // corners parallel.
    static const SegmentStyle style{
        .height = 30,
        .paddingX = 12,
        .radius = 8,
        .labelWeight = 700,
        .countWeight = 500,
        .text = palette::kMuted,
        .hoverText = palette::kInk,
        .hoverFill = palette::kHoverGrey,
        .pressFill = palette::kPressGrey,
        .selectedText = palette::kWhite,
        .selectedFill = palette::kBrandBlue,
        .selectedShadow = {{0x332A68C0, {0, 1}, 3, 0}},
        .count = palette::kFaint,
        .selectedCount = 0xB3FFFFFF,
        .trackRadius = 11,
        .trackPadding = {3, 3, 3, 3},
        .segmentSpacing = 2,
        .labelSpacing = 8,
    };
    return style;
}

} // namespace quorlan
