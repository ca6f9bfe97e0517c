#pragma once

#include "exam/runner/runner_style_palette.h"
#include "exam/runner/runner_style_text.h"

#include <QRgb>

namespace quorlan::sitting {

// The look of the question grid, its cells, the legend and the navigator
// card.
struct QuestionNavigatorStyle {
    // Grid and cells.
    double gridSpacing = 12; // between slots and between rows
    double cell = 40;
    double cellRadius = 10;
    QRgb cellLine = runner_palette::kSlate400;
    QRgb cellLineHovered = runner_palette::kSlate600;
    QRgb cellNumber = runner_palette::kIndigo;
    QRgb cellAnswered = runner_palette::kIndigoDeep;
    QRgb cellAnsweredNumber = runner_palette::kWhite;
    RunnerTextStyle number = runnerText(14, {.height = 1.3, .weight = 700});
    int cellFlag = 14;
    double cellFlagOutside = 6; // how far the flag reaches past the corner
    QRgb flag = runner_palette::kFlagRed;
    int pin = 16;
    double pinAbove = 12; // from the pin's top to the cell's top
    QRgb pinColour = runner_palette::kSlate800;

    // Legend.
    RunnerTextStyle legend =
        runnerText(14, {.colour = runner_palette::kSlate600, .height = 1.3, .weight = 600});
    double legendSpacing = 24;
    double legendGap = 6;
    int legendGlyph = 16;
    double swatch = 14;

    // The navigator card.
    QRgb scrim = 0x33000000;
    double cardSideMargin = 16;
    double cardBottom = 68;
    double cardMaxWidth = 576;
    double cardPadding = 24;
    double cardRadius = 3;
    QRgb card = runner_palette::kWhite;
    QRgb divider = runner_palette::kSlate200;
    double pointerWidth = 16;
    double pointerHeight = 8;
    RunnerTextStyle title = runnerText(18, {.height = 1.3, .weight = 700});
    int closeGlyph = 20;
    QRgb close = runner_palette::kSlate400;
    QRgb closeHovered = runner_palette::kSlate700;
    QRgb reviewLine = runner_palette::kIndigo;
    QRgb reviewHoverFill = runner_palette::kBluePale;
    RunnerTextStyle review =
        runnerText(14, {.colour = runner_palette::kIndigo, .height = 1.3, .weight = 700});
    double sectionSpacing = 16;

    static const QuestionNavigatorStyle &standard();
};

} // namespace quorlan::sitting
