/*
 * Gathers the colours and measures that the panel's frame, title bar, grip and icon buttons share.
 * Colours are QRgb values in the order alpha, red, green, blue, and the code that paints with them
 * uses QColor::fromRgba, since building a QColor directly from a QRgb drops the alpha.
 */
#pragma once

#include "exam/runner/runner_style_palette.h"

#include <QRgb>

namespace quorlan::sitting::floating_panel_style {

// The frame.
inline constexpr QRgb kBackground = runner_palette::kWhite;
inline constexpr QRgb kBorder = runner_palette::kSlate300;
// Parts drawn inside the 1 px border use this less 1, so that their corners follow the frame's.
inline constexpr double kRadius = 12;
// Black at alpha 0x40, which is 64 of 255 or about a quarter.
inline constexpr QRgb kShadow = 0x40000000;
inline constexpr double kShadowOffsetY = 25;
inline constexpr double kShadowBlur = 50;

// The title bar, light and dark.
inline constexpr int kTitlePadX = 12;
inline constexpr int kTitlePadY = 8;
inline constexpr QRgb kTitleBackgroundLight = runner_palette::kSlate50;
inline constexpr QRgb kTitleBackgroundDark = runner_palette::kSlate900;
inline constexpr QRgb kTitleBorderLight = runner_palette::kSlate200;
inline constexpr QRgb kTitleBorderDark = runner_palette::kSlate700;
inline constexpr QRgb kTitleInkLight = runner_palette::kSlate700;
inline constexpr QRgb kTitleInkDark = runner_palette::kWhite;
inline constexpr int kTrailingGap = 4;

// The resize grip.
inline constexpr int kGripSize = 16;
inline constexpr QRgb kGrip = 0xFF94A3B8;

// How much of the panel's top-left corner a drag keeps inside the window.
inline constexpr double kKeepWidth = 120;
// The corner's y goes no further than the window's height less this: 740 in a window 800 high.
inline constexpr double kKeepHeight = 60;

// The title-bar buttons.
inline constexpr int kIconSize = 16;
// Counted on both sides of the icon, so the button measures 20.
inline constexpr int kIconPad = 2;
inline constexpr double kIconRadius = 4;
inline constexpr QRgb kIconLight = runner_palette::kSlate400;
inline constexpr QRgb kIconLightHover = runner_palette::kSlate700;
inline constexpr QRgb kIconLightHoverBackground = runner_palette::kSlate200;
inline constexpr QRgb kIconDark = runner_palette::kSlate300;
inline constexpr QRgb kIconDarkHover = runner_palette::kWhite;
// White at alpha 0x1A, about a tenth, which lightens the dark bar slightly.
inline constexpr QRgb kIconDarkHoverBackground = 0x1AFFFFFF;

} // namespace quorlan::sitting::floating_panel_style
