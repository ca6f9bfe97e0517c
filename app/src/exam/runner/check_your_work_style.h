/*
 * Holds the measures, colours and text styles of the check-your-work page as member defaults. A
 * default-constructed value is therefore the standard look, and standard() hands out one shared
 * instance of it. The page keeps a reference to its style, so a custom one has to live as long as
 * the page.
 */
#pragma once

#include "exam/runner/runner_style_palette.h"
#include "exam/runner/runner_style_text.h"

#include <QRgb>

namespace quorlan::sitting {

// The look of the check-your-work page.
struct CheckYourWorkStyle {
    QRgb ground = runner_palette::kReviewGround;
    double contentPaddingY = 40;
    double contentPaddingX = 24;
    double contentSpacing = 12;

    RunnerTextStyle heading = runnerText(34, {.height = 1.2});
    RunnerTextStyle body = runnerText(17, {.colour = runner_palette::kSlate600, .height = 1.5});
    double bodyMaxWidth = 672;

    QRgb card = runner_palette::kWhite;
    QRgb cardLine = runner_palette::kSlate200;
    double cardRadius = 16;
    double cardPadding = 32;
    // With 32 of padding on both sides, the grid inside gets at most 832.
    double cardMaxWidth = 896;
    double cardTop = 20; // space above the card, beyond the content spacing
    RunnerTextStyle cardTitle = runnerText(18, {.height = 1.3, .weight = 700});
    RunnerTextStyle legend = runnerText(14, {.colour = runner_palette::kSlate600, .height = 1.3});

    QRgb bar = runner_palette::kWhite;
    double barPaddingX = 24;
    double barPaddingY = 12;
    double buttonSpacing = 12;
    double buttonPaddingX = 32;
    double buttonPaddingY = 10;
    double buttonFaded = 0.6;

    RunnerTextStyle note =
        runnerText(14, {.colour = runner_palette::kAmberInk, .height = 1.4, .weight = 600});
    QRgb noteFill = runner_palette::kAmberPale;
    QRgb noteLine = runner_palette::kAmberLine;
    double noteRadius = 12;
    // The page uses this as the note's fixed width, not just as its limit.
    double noteMaxWidth = 448;
    double notePaddingX = 14;
    double notePaddingY = 8;

    static const CheckYourWorkStyle &standard();
};

} // namespace quorlan::sitting
