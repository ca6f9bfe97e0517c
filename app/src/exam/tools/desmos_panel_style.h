#pragma once

#include "exam/runner/runner_style_palette.h"

#include <QRectF>
#include <QRgb>
#include <QSizeF>

namespace quorlan::sitting::desmos_panel_style {

// Where the panel opens, at its normal and enlarged size.
inline constexpr QRectF kNormalRect{16, 80, 460, 560};
inline constexpr QRectF kEnlargedRect{16, 80, 720, 700};
inline constexpr QSizeF kMinSize{360, 420};

// The tabs in the dark title bar.
inline constexpr int kTabGap = 4;
inline constexpr int kTabPadX = 12;
inline constexpr int kTabPadY = 4;
inline constexpr double kTabRadius = 6;
inline constexpr double kTabTextSize = 12;
inline constexpr double kTabLineHeight = 16;
inline constexpr int kTabWeight = 700;
inline constexpr QRgb kTabSelectedBackground = runner_palette::kWhite;
inline constexpr QRgb kTabSelectedInk = runner_palette::kSlate900;
inline constexpr QRgb kTabInk = runner_palette::kSlate300;
inline constexpr QRgb kTabHoveredInk = runner_palette::kWhite;
inline constexpr QRgb kTabFocusRing = runner_palette::kFocusBlue;

// The veil over the island while the calculator loads.
inline constexpr QRgb kVeil = 0xB3FFFFFF; // white at 70 %

} // namespace quorlan::sitting::desmos_panel_style
