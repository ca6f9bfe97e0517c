/*
 * Supplies the measures, colours and icons the settings page is drawn with, as one constant object
 * handed out by reference.
 */
#include "features/settings/settings_style.h"

#include "uikit/theme/app_palette.h"

namespace quorlan {

const SettingsStyle &SettingsStyle::standard() {
    // Built once, on the first call, and kept until the program ends, so a caller may hold the
    // reference as a member. The designated initialisers have to stay in the order in which the
    // struct declares its fields.
    static const SettingsStyle style{
        .pageMaxWidth = 760,
        .pagePadding = {32, 28, 32, 40},
        .sectionGap = 20,
        .heading = {},
        .cardPadding = {24, 22, 24, 22},
        .cardRadius = 18,
        .cardBorder = palette::kHairline,
        .titleGap = 14,
        .rowGap = 16,
        .labelWidth = 150,
        .rowSpacing = 16,
        .hintGap = 6,
        .textGap = 14,
        .lineSpacing = 8,
        .lineIconSize = 16,
        .segmentTrack = palette::kHoverGrey,
        .everythingSent = palette::kSuccessGreen,
        .waitingToBeSent = palette::kWarningAmber,
        .failure = palette::kError,
        // circle-check, triangle-alert and trash-2 of the icon font.
        .sentIcon = {57894},
        .waitingIcon = {LucideIcon::kTriangleAlert},
        .binIcon = {57742},
    };
    return style;
}

} // namespace quorlan
