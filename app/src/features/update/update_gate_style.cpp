/*
 * Keeps the measurements and colours of the update-required cover in one shared constant object.
 */
#include "features/update/update_gate_style.h"

#include "uikit/theme/app_palette.h"

namespace quorlan {

const UpdateGateStyle &UpdateGateStyle::standard() {
    // Built on the first call and kept until the program exits, so callers may hold the reference.
    // The initialisers must follow the order of the struct's fields.
    static const UpdateGateStyle style{
        .blurScale = 3,
        .scrim = palette::kScrim,
        .cardMaxWidth = 512,
        .cardPadding = {32, 32, 32, 28},
        .cardRadius = 22,
        .cardBorder = palette::kHairline,
        .cardShadow = {{palette::kInkBorder, {0, 24}, 48, -12}},
        .logoHeight = 34,
        .logoGap = 18,
        .headingGap = 8,
        .textGap = 12,
        .buttonsGap = 22,
        .buttonSpacing = 10,
        .errorText = palette::kError,
        .barHeight = 8,
        .barRadius = 4,
        .barTrack = palette::kHoverGrey,
        .barFill = palette::kBrandBlue,
    };
    return style;
}

} // namespace quorlan
