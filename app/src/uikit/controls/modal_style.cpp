/*
 * Gathers the standard measures, colours, subtitle text and shadow of the modal card and its
 * backdrop in one shared instance, which lives until the program ends.
 */
#include "uikit/controls/modal_style.h"

#include "uikit/theme/app_palette.h"
#include "uikit/theme/app_text.h"

namespace quorlan {

const ModalStyle &ModalStyle::standard() {
    // Built at run time on the first call, since the shadow list is a vector and cannot be a
    // lasting compile-time constant. Initialisation happens once even if threads race to it.
    static const ModalStyle style{
        .radius = 16,
        .margin = 16,
        .fill = palette::kWhite,
        .line = palette::kHairline,
        .headerPadding = {20, 16, 12, 14},
        .headerSpacing = 12,
        .titleSpacing = 2,
        .maxTitleLines = 4,
        .subtitle = AppText::body().withWeight(400).withColour(palette::kMuted),
        .tileSide = 36,
        .tileRadius = 10,
        .tileIconSize = 18,
        .tileTint = 0.1,
        .iconColour = palette::kBrandBlue,
        .dangerIconColour = palette::kError,
        .closeSide = 32,
        .closeColour = palette::kMuted,
        .actionBarFill = palette::kSubtleGrey,
        .actionBarPadding = {20, 12, 20, 12},
        .actionSpacing = 8,
        .actionLineSpacing = 8,
        .scrim = palette::kScrim,
        .backdropBlurScale = 4,
        .cardShadow = {{0x330F172A, {0, 12}, 32, -8}},
    };
    return style;
}

} // namespace quorlan
