/*
 * Builds the shared styles of the buttons, links and chips, each once, at the first call, and
 * hands them out by reference. The static storage matters: MidtermButton and MidtermChipButton
 * keep the reference, not a copy. Measures not named here keep the defaults of the struct.
 */
#include "features/midterm/midterm_button_style.h"

#include "features/midterm/midterm_kit_style.h"

namespace quorlan {

const MidtermButtonStyle &MidtermButtonStyle::standard() {
    // The primary border has alpha 0, which MidtermButton::paintContent takes as no border to
    // stroke.
    static const MidtermButtonStyle style{
        .ringColour = midterm_palette::kBlue,
        .primary = {.fill = midterm_palette::kBlue,
                    .fillHovered = midterm_palette::kBlueHover,
                    .border = 0x00FFFFFF,
                    .label = midterm_palette::kWhite},
        .outline = {.fill = midterm_palette::kWhite,
                    .fillHovered = midterm_palette::kWashHover,
                    .border = midterm_palette::kLineStrong,
                    .label = midterm_palette::kInk},
    };
    return style;
}

const MidtermLinkButtonStyle &MidtermLinkButtonStyle::standard() {
    static const MidtermLinkButtonStyle style{
        .colour = midterm_palette::kMuted,
        .colourHovered = midterm_palette::kInkSoft,
    };
    return style;
}

const MidtermChipStyle &MidtermChipStyle::standard() {
    static const MidtermChipStyle style{
        .fill = midterm_palette::kInk,
        .fillHovered = 0xFF334155,
        .label = midterm_palette::kWhite,
    };
    return style;
}

} // namespace quorlan
