/*
 * Holds the one set of lengths, colours and icons that the library widgets draw with. The values
 * sit in a single constant object, and widgets receive it by reference, so a change here reaches
 * all of them. Some values work together in a layout: a placeholder height of 236 and a grid gap
 * of 18 put placeholder rows 254 apart.
 */
#include "features/library/library_style.h"

#include "uikit/theme/app_palette.h"

namespace quorlan {

const LibraryStyle &LibraryStyle::standard() {
    // Built on the first call and kept until the program ends, which is why widgets may store
    // references to it. The entries must follow the order of the struct's declaration, and a field
    // left out would silently become zero or empty. Literal colours are 0xAARRGGBB, so without the
    // leading FF a colour would be fully transparent. Margins run left, top, right, bottom: the
    // card padding has 18 on the right and 16 elsewhere.
    static const LibraryStyle style{
        .maxContentWidth = 1280,
        .pagePadding = {56, 52, 56, 52},
        .headingGap = 10,
        .introGap = 28,
        .sectionGap = 20,

        .filterColumnGap = 28,
        .filterRowGap = 14,
        .filterTrack = palette::kWhite,

        .searchMaxWidth = 560,
        .searchRowGap = 16,

        .gridColumnUnit = 398,
        .gridGap = 18,
        .maxColumns = 4,
        .groupGap = 28,
        .headerGap = 14,

        .cardRadius = 16,
        .cardFill = palette::kWhite,
        .cardBorder = palette::kHairline,
        .spineWidth = 11,
        .bindingWidth = 10,
        .bindingDash = palette::kHairline,
        .bindingDashHeight = 3,
        .bindingDashPeriod = 6,
        .bindingDashOffset = 3,
        .bindingDashInset = 2,
        .cardPadding = {16, 16, 18, 16},
        .cardRowGap = 8,
        .badgeGap = 6,
        .hoverLift = 4,
        .hoverDuration = std::chrono::milliseconds{200},
        .hoverShadows = {{0x1F0F172A, {0, 10}, 24, -6}, {0x0F0F172A, {0, 2}, 6, 0}},
        .divider = palette::kHairline,
        .iconSize = 14,
        .calendarIcon = {57443},
        .historyIcon = {57845},
        .actionIcon = {57417},

        .usColour = palette::kBrandBlue,
        .internationalColour = palette::kSecondary,
        .regionBadgeFill = palette::kSubtleGrey,
        .readingWritingText = palette::kBrandBlue,
        .readingWritingFill = 0xFFE7EFFB,
        .mathText = palette::kSecondary,
        .mathFill = 0xFFE3F4F2,
        .notStartedText = palette::kMuted,
        .notStartedFill = palette::kWhite,
        .progressColour = 0xFFF59E0B,
        .progressText = 0xFFB45309,
        .progressFill = 0xFFFEF3E2,
        .reopenedText = palette::kBrandBlue,
        .reopenedFill = 0xFFE7EFFB,
        .completedColour = 0xFF16A34A,
        .completedText = 0xFF15803D,
        .completedFill = 0xFFDCF2E3,

        .skeletonFill = 0xFFE9EEF5,
        .skeletonRadius = 16,
        .skeletonHeight = 236,
        .skeletonCount = 4,
        .emptyIcon = {57439},
        .noMatchIcon = {58541},
        .clearIcon = {58293},

        .historyRowGap = 8,
        .historyRowPadding = {14, 10, 12, 10},
        .historyRowRadius = 12,
        .historyRowFill = palette::kSubtleGrey,
        .historyRowHover = palette::kHoverGrey,
        .latestText = palette::kBrandBlue,
        .latestFill = 0xFFE7EFFB,
        .chevronIcon = {57455},
    };
    return style;
}

} // namespace quorlan
