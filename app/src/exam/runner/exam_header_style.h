/*
 * Gathers the header's sizes, colours and text styles as default member values, so a
 * default-constructed instance is already the complete standard look. The widgets keep a reference
 * to it rather than a copy, so a custom style must outlive them.
 */
#pragma once

#include "exam/runner/runner_style_palette.h"
#include "exam/runner/runner_style_text.h"

#include <QRgb>

namespace quorlan::sitting {

// The look of the header, its tool buttons, battery indicator and the
// low-battery banner under it.
struct ExamHeaderStyle {
    QRgb background = runner_palette::kWhite;
    double paddingX = 24;
    double paddingY = 10;
    double toolSpacing = 24;

    RunnerTextStyle title = runnerText(16, {.height = 1.3, .weight = 700});
    RunnerTextStyle directions =
        runnerText(13, {.colour = runner_palette::kSlate700, .height = 1.3, .weight = 600});
    int directionsGlyph = 16;

    RunnerTextStyle toolLabel = runnerText(12, {.height = 1.3, .weight = 600});
    QRgb toolActive = runner_palette::kIndigo;
    QRgb toolHovered = runner_palette::kSlate600;
    QRgb toolRest = runner_palette::kSlate900;
    // The square slot the icon is painted into, at the top of the button; it also sets the
    // button's least width.
    int toolIconBox = 20;
    int calculatorGlyph = 20;
    int highlighterGlyph = 18;
    int moreGlyph = 20;
    RunnerTextStyle referenceMark = runnerText(16, {.height = 1.25, .italic = true, .weight = 700});
    double toolGap = 4; // between icon and label

    RunnerTextStyle batteryLabel =
        runnerText(12, {.features = {QStringLiteral("tnum")}, .height = 1.3, .weight = 600});
    int batteryGlyph = 20;
    QRgb batteryLow = runner_palette::kRed;
    QRgb batteryInk = runner_palette::kSlate900;

    QRgb bannerFill = runner_palette::kAmberPale;
    QRgb bannerLine = runner_palette::kAmberLine;
    RunnerTextStyle bannerText =
        runnerText(14, {.colour = runner_palette::kAmberInk, .height = 1.4, .weight = 600});
    int bannerGlyph = 18;
    int bannerClose = 16;
    double bannerPaddingY = 8;
    double bannerGap = 10;

    // One instance for the whole process, which is why it can be a default argument that widgets
    // bind to a reference.
    static const ExamHeaderStyle &standard();
};

} // namespace quorlan::sitting
