#pragma once

#include "exam/runner/runner_style_metrics.h"
#include "exam/runner/runner_style_text.h"

#include <QRgb>

// The look of the midterm pages: a small kit of their own beside the
// application's, set in Arial on a cool slate scale with one blue for steps
// and one red for failures.
namespace quorlan::midterm_palette {

inline constexpr QRgb kWhite = 0xFFFFFFFF;
// Dark slate: titles, body text and icons.
inline constexpr QRgb kInk = 0xFF0F172A;
inline constexpr QRgb kInkSoft = 0xFF1E293B;
inline constexpr QRgb kBody = 0xFF475569;  // leads and hints
inline constexpr QRgb kMuted = 0xFF64748B; // link buttons, labels
inline constexpr QRgb kFaint = 0xFF94A3B8; // placeholders, quiet notes
inline constexpr QRgb kLine = 0xFFE2E8F0;  // card borders and dividers
inline constexpr QRgb kLineStrong = 0xFFCBD5E1;
inline constexpr QRgb kWash = 0xFFF8FAFC; // quiet fills
inline constexpr QRgb kWashHover = 0xFFF1F5F9;

inline constexpr QRgb kBlue = 0xFF2563EB;
inline constexpr QRgb kBlueHover = 0xFF1D4ED8;
inline constexpr QRgb kBluePale = 0xFFEFF6FF;
inline constexpr QRgb kBlueLine = 0xFFBFDBFE;

inline constexpr QRgb kRed = 0xFFDC2626;
inline constexpr QRgb kRedInk = 0xFFB91C1C;
inline constexpr QRgb kRedPale = 0xFFFEF2F2;
inline constexpr QRgb kRedLine = 0xFFFECACA;

inline constexpr QRgb kGreen = 0xFF16A34A;
inline constexpr QRgb kGreenInk = 0xFF15803D;
inline constexpr QRgb kGreenPale = 0xFFF0FDF4;

inline constexpr QRgb kAmber = 0xFFD97706;
inline constexpr QRgb kAmberInk = 0xFF92400E;
inline constexpr QRgb kAmberPale = 0xFFFFFBEB;
inline constexpr QRgb kAmberLine = 0xFFFDE68A;

} // namespace quorlan::midterm_palette

namespace quorlan {

// The named arguments of midtermText, with their defaults.
struct MidtermTextOptions {
    QRgb colour = midterm_palette::kInk;
    int weight = 400;
    // Letter spacing as a share of the size: -0.025 for titles, 0.025 for
    // capital labels.
    double tracking = 0;
};

// The midterm pages' fixed line heights: 11 → 16.5, 12 → 16, 14 → 20,
// 16 → 24, 18 and 20 → 28, 24 → 32, 30 → 36, 36 → 40, 48 → 48, any other
// size 1.4 times itself.
double midtermLineHeight(double size);

// Arial (then Segoe UI, Helvetica, sans-serif) at `size` on the scale above.
sitting::RunnerTextStyle midtermText(double size, const MidtermTextOptions &options = {});

// What a midterm page or overlay falls back to: 14-pixel ink text and
// 20-pixel ink icons.
struct MidtermTheme {
    double textSize = 14;
    QRgb textColour = midterm_palette::kInk;
    double iconSize = 20;
    QRgb iconColour = midterm_palette::kInk;

    static const MidtermTheme &standard();
    sitting::RunnerTextStyle text() const { return midtermText(textSize, {.colour = textColour}); }
};

// The ring spinner of the midterm pages: 40 across, a 4-pixel grey track
// and a blue quarter arc turning once a second.
const sitting::RunnerSpinnerStyle &midtermSpinnerStyle();

} // namespace quorlan
