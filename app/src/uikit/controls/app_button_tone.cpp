/*
 * Maps a button tone to its colours and its printed name through two tables indexed by the enum's
 * value, so a new tone needs a row in both, at the same position.
 */
#include "uikit/controls/app_button_tone.h"

#include "uikit/theme/app_palette.h"

#include <array>

namespace quorlan {

using namespace palette;

// The table is built once, on the first call, and callers get a reference that stays valid until
// the program exits. Colours carry alpha in the top byte: the soft tone's hover fill 0x262A68C0
// has alpha 0x26, or 38 of 255, so what lies behind shows through.
const ToneColours &ToneColours::of(AppButtonTone tone) {
    // Note resit: its hover fill is lighter than its fill.
    static const std::array<ToneColours, 8> table{{
        {kBrandBlue,
         0xFF21539E,
         0xFF1B4683,
         kWhite,
         std::nullopt,
         std::nullopt,
         {{0x594338CA, {0, 1}, 2, 0}}},
        {kWhite,
         kHoverGrey,
         kPressGrey,
         kInk,
         kInkBorder,
         0x290F172A,
         {{0x0A0F172A, {0, 1}, 2, 0}, {0x1A1E3A6E, {0, 2}, 8, -2}}},
        {kSelection, 0x262A68C0, 0x382A68C0, kBrandBlue, std::nullopt, std::nullopt, {}},
        {kTransparent, kSubtleGrey, kHoverGrey, kInkDeep, kHairline, std::nullopt, {}},
        {0xFFF59E0B, 0xFFD97706, 0xFFC26A05, kWhite, std::nullopt, std::nullopt, {}},
        {0xFFC2740C, 0xFFC88229, 0xFFA9650A, kWhite, std::nullopt, std::nullopt, {}},
        {kError,
         0xFFD12424,
         kErrorDeep,
         kWhite,
         std::nullopt,
         std::nullopt,
         {{0x4DDC2626, {0, 1}, 2, 0}}},
        {kTransparent, kErrorPale, kErrorPalePressed, kErrorDeep, kErrorLine, std::nullopt, {}},
    }};
    // at() throws std::out_of_range for a value outside the enum's eight.
    return table.at(static_cast<std::size_t>(tone));
}

std::string toString(AppButtonTone tone) {
    static constexpr std::array<const char *, 8> names{
        "primary", "secondary", "soft", "line", "amber", "resit", "danger", "dangerOutline"};
    return std::string("AppButtonTone.") + names.at(static_cast<std::size_t>(tone));
}

} // namespace quorlan
