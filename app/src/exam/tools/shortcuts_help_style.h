/*
 * Holds the texts, sizes and colours of the help panel as compile-time constants. The panel makes
 * one line for each entry of the row table, so adding a shortcut's description means adding an
 * entry and raising the array's size.
 */
#pragma once

#include "exam/runner/runner_style_palette.h"

#include <QRgb>
#include <array>

namespace quorlan::sitting::shortcuts_help_style {

// Both texts are read as UTF-8, which the arrows in the first row depend on.
struct Row {
    const char *action;
    const char *keys;
};

// The rows in the order the student reads them.
inline constexpr std::array<Row, 5> kRows{{
    {"Previous / Next question", "\u2190 / \u2192"},
    {"Select answer choice", "A B C D"},
    {"Mark for review", "M"},
    {"Open question navigator", "R"},
    {"Show this help", "?"},
}};

inline constexpr const char *kTitle = "Keyboard shortcuts";
inline constexpr const char *kCloseLabel = "Close keyboard shortcuts";

// Black with alpha 4D, 77 of 255, so about 30 percent opaque and the exam stays visible behind it.
inline constexpr QRgb kScrim = 0x4D000000;
inline constexpr QRgb kCardFill = runner_palette::kWhite;
inline constexpr double kCardRadius = 16;
inline constexpr int kCardPadding = 24;
inline constexpr int kCardMaxWidth = 384;
inline constexpr int kOuterMargin = 16;
inline constexpr int kHeaderGap = 16;
inline constexpr int kRowGap = 8;

inline constexpr double kTitleSize = 18;
inline constexpr int kTitleWeight = 700;
// In ems, so at size 18 it draws letters closer by 0.45.
inline constexpr double kTitleTrackingEm = -0.025;
// A multiple of the font size: 18 times 1.5556 gives a line of about 28.
inline constexpr double kTitleHeight = 1.5556;
inline constexpr QRgb kTitleInk = runner_palette::kSlate900;

inline constexpr int kCloseGlyphSize = 20;
inline constexpr QRgb kCloseInk = runner_palette::kSlate400;
inline constexpr QRgb kCloseInkHovered = runner_palette::kSlate700;

inline constexpr double kActionSize = 14;
inline constexpr double kActionHeight = 1.4286;
inline constexpr QRgb kActionInk = runner_palette::kSlate600;

// Key caps.
inline constexpr QRgb kCapFill = runner_palette::kSlate50;
inline constexpr QRgb kCapBorder = runner_palette::kSlate300;
inline constexpr double kCapRadius = 6;
inline constexpr int kCapPaddingX = 8;
inline constexpr int kCapPaddingY = 2;
inline constexpr double kCapSize = 12;
inline constexpr int kCapWeight = 700;
inline constexpr double kCapHeight = 1.3333;
inline constexpr QRgb kCapInk = runner_palette::kSlate700;

} // namespace quorlan::sitting::shortcuts_help_style
