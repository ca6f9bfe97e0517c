/*
 * Holds the sizes, colours and icons of the result pages in one constant object, built on the
 * first call and shared by every caller. It lives until the program ends, so widgets may keep a
 * reference to it instead of a copy.
 */
#include "features/results/result_style.h"

#include "uikit/theme/app_palette.h"

namespace quorlan {

const ResultStyle &ResultStyle::standard() {
    // Designated initialisers must follow the order in which the members are declared. Literal
    // colours are written alpha first, so the leading FF makes them opaque. The cell values depend
    // on each other: 15 columns of 40 with 14 gaps of 8 make a full row 712 wide, to be kept
    // within the page width.
    static const ResultStyle style{
        .pastpaperWidth = 868,
        .midtermWidth = 720,
        .pagePadding = {32, 28, 32, 48},
        .sectionGap = 22,
        .lineGap = 8,
        .cardPadding = {28, 26, 28, 26},
        .tilePadding = {20, 16, 20, 16},
        .cardRadius = 22,
        .tileRadius = 16,
        .cardBorder = palette::kHairline,
        .spinnerSize = 28,
        .spinnerColour = palette::kBrandBlue,
        .buttonGap = 10,
        .largeSuffixLift = 10,
        .suffixLift = 6,
        .changeRising = 0xFF047857,
        .changeQuiet = palette::kMuted,
        .changeIconSize = 16,
        .correct = 0xFF16A34A,
        .toReview = palette::kErrorDeep,
        .skipped = palette::kFaint,
        .flag = 0xFFD97706,
        .cellFill = palette::kWhite,
        .cellHoverFill = palette::kHoverGrey,
        .cellSide = 40,
        .cellRadius = 10,
        .cellBorderWidth = 1.5,
        .cellGap = 8,
        .cellColumns = 15,
        .cellFlagSize = 11,
        .cellFlagInset = 3,
        .legendDotSize = 10,
        .legendFlagSize = 14,
        .legendGap = 6,
        .errorText = palette::kErrorDeep,
        .latestTag = {.foreground = palette::kBrandBlue, .background = 0xFFE8F0FB},
        .thisReportTag = {.foreground = 0xFF047857, .background = 0xFFECFDF5},
        .downloadIcon = {57522},
        .reportIcon = {57548},
        .certificateIcon = {57423},
        .risingIcon = {57745},
        .fallingIcon = {57744},
        .flagIcon = {57553},
        .offlineIcon = {LucideIcon::kWifiOff},
        .failedIcon = {LucideIcon::kCircleAlert},
        .notAvailableIcon = {LucideIcon::kInbox},
        .retryIcon = {57672},
    };
    return style;
}

} // namespace quorlan
