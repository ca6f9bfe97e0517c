/*
 * Looks up the measures and colours of a text field by its look, using the enum's value as the row
 * index.
 */
#include "uikit/controls/app_field_look.h"

#include "uikit/theme/app_palette.h"

#include <array>

namespace quorlan {

const FieldLookValues &FieldLookValues::of(AppFieldLook look) {
    static constexpr std::array<FieldLookValues, 2> table{{
        {14, palette::kPageBackground, palette::kInkBorder, palette::kMuted, 400, true, 44},
        {15, palette::kWhite, palette::kHairline, palette::kFaint, 400, false, 46},
    }};
    // Row 0 is kit and row 1 is search, so the rows must keep the enum's order.
    return table.at(static_cast<std::size_t>(look));
}

std::string toString(AppFieldLook look) {
    return look == AppFieldLook::kit ? "AppFieldLook.kit" : "AppFieldLook.search";
}

} // namespace quorlan
