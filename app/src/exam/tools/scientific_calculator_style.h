/*
 * Gathers the sizes and colours for painting the calculator's switch, display and keys, with most
 * colours taken from the runner's palette.
 */
#pragma once

#include "exam/runner/runner_style_palette.h"

#include <QRgb>

namespace quorlan::sitting::scientific_calculator_style {

namespace p = runner_palette;

inline constexpr int kPadding = 12;
inline constexpr int kHeaderGap = 8;
inline constexpr QRgb kCaption = p::kSlate400;

// The degrees switch.
inline constexpr QRgb kSwitchBorder = p::kSlate300;
inline constexpr QRgb kSwitchHover = p::kSlate50;
inline constexpr QRgb kSwitchInk = p::kSlate600;
inline constexpr double kSwitchRadius = 6;

// The display.
inline constexpr QRgb kDisplayBackground = p::kSlate50;
inline constexpr QRgb kDisplayBorder = p::kSlate200;
inline constexpr double kDisplayRadius = 8;
inline constexpr int kDisplayGap = 12;
inline constexpr QRgb kExpressionInk = p::kSlate500;
inline constexpr QRgb kResultInk = p::kSlate900;

// The keypad.
inline constexpr int kKeyGap = 6;
inline constexpr double kKeyRadius = 6;

// One look of a key: label colour, background, hovered background, weight
// and whether a ring surrounds it.
struct KeyLook {
    // The aggregates below fill these fields by position, so reordering them would swap colours
    // without a compile error.
    QRgb ink;
    QRgb background;
    QRgb hovered;
    int weight;
    bool ring;
};
// The hovered literal is in QRgb order, alpha first: FF is opaque, then red FF, green E2 and blue
// E2.
inline constexpr KeyLook kClearKey = {p::kRed, p::kRedPale, 0xFFFFE2E2, 600, false};
// The only look with a ring; its resting background is white, while the other looks rest on a
// colour.
inline constexpr KeyLook kDigitKey = {p::kSlate900, p::kWhite, p::kSlate50, 600, true};
inline constexpr KeyLook kOtherKey = {p::kSlate700, p::kSlate100, p::kSlate200, 600, false};
inline constexpr KeyLook kEqualsKey = {p::kWhite, p::kBlue, p::kBlueActive, 700, false};
inline constexpr QRgb kRing = p::kSlate200;
inline constexpr QRgb kFocusRing = p::kFocusBlue;

} // namespace quorlan::sitting::scientific_calculator_style
