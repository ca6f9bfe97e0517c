#pragma once

#include "exam/runner/runner_style_palette.h"
#include "exam/runner/runner_style_text.h"

#include <QRgb>

namespace quorlan::sitting {

// The look of the footer: the student's name, the position pill and the
// indigo buttons (shared with the check-your-work page).
struct RunnerFooterStyle {
    QRgb background = runner_palette::kWhite;
    double paddingX = 24;
    double paddingY = 12;
    double buttonSpacing = 12;

    RunnerTextStyle name =
        runnerText(15, {.colour = runner_palette::kSlate700, .height = 1.3, .weight = 700});

    QRgb positionFill = runner_palette::kPillDark;
    QRgb positionFillHovered = runner_palette::kPillDarkHovered;
    RunnerTextStyle position =
        runnerText(15, {.colour = runner_palette::kWhite, .height = 1.3, .weight = 700});
    int positionGlyph = 18;
    double positionPaddingX = 18;
    double positionPaddingY = 8;
    double positionGap = 8;

    QRgb buttonFill = runner_palette::kIndigoDeep;
    QRgb buttonFillHovered = runner_palette::kIndigoDeeper;
    RunnerTextStyle buttonLabel =
        runnerText(15, {.colour = runner_palette::kWhite, .height = 1.3, .weight = 700});

    static const RunnerFooterStyle &standard();
};

} // namespace quorlan::sitting
