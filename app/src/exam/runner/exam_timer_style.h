/*
 * Holds the timer's sizes, colours and text styles as default member values, so an untouched
 * instance is the standard look. The timer, its face, badge and pills all refer to one instance,
 * which must outlive them.
 */
#pragma once

#include "exam/runner/runner_style_palette.h"
#include "exam/runner/runner_style_text.h"

#include <QRgb>

namespace quorlan::sitting {

// The look of the module timer: its digits, hidden clock, warning badge and
// pills.
struct ExamTimerStyle {
    RunnerTextStyle digits =
        runnerText(26, {.features = {QStringLiteral("tnum")}, .height = 1.2, .weight = 700});
    QRgb ink = runner_palette::kSlate900;
    QRgb warning = runner_palette::kRed;
    // A value above the digits' line height makes the face taller.
    int hiddenClockSize = 28;
    QRgb hiddenClock = runner_palette::kSlate500;

    RunnerTextStyle badge = runnerText(
        11, {.colour = runner_palette::kRedDeep, .height = 1.2, .trackingEm = 0.04, .weight = 700});
    QRgb badgeFill = runner_palette::kRedPale;
    double badgePaddingX = 8;
    double badgePaddingY = 3;

    RunnerTextStyle pillLabel =
        runnerText(12, {.colour = runner_palette::kSlate700, .height = 1.2, .weight = 600});
    int pillGlyph = 14;
    QRgb pillBorder = runner_palette::kSlate300;
    QRgb pillBorderHovered = runner_palette::kSlate500;
    QRgb pillSelectedFill = runner_palette::kSlate100;
    double pillPaddingX = 10;
    // Also sets the rounding, since the pill's ends use about half of it.
    double pillHeight = 24;
    double pillGap = 6;     // between glyph and label
    double pillSpacing = 8; // between the two pills
    // Applies to the outline, fill, glyph and label, but not to the focus ring.
    double dimmedOpacity = 0.5;
    double rowSpacing = 4;

    static const ExamTimerStyle &standard();
};

} // namespace quorlan::sitting
