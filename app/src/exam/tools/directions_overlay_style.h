/*
 * Fixes the wording, measures and colours of the directions card, which directions_overlay.cpp
 * reads under the alias style. The texts are plain UTF-8 that gets escaped before display, so
 * markup written into them would show literally. Several measures depend on each other or feed
 * both the layout and the painting, so a change to one can move more than its name suggests.
 */
#pragma once

#include "exam/runner/runner_style_palette.h"

#include <QRgb>

namespace quorlan::sitting::directions_overlay_style {

// Texts of a Math section.
inline constexpr const char *kMathOpening =
    "The questions in this section address a number of important math skills.";
inline constexpr const char *kMathCalculator =
    "Use of a calculator is permitted for all questions.";
inline constexpr const char *kMathNoCalculator =
    "A calculator is not available on this paper \u2014 work these questions by hand.";
// The five pieces from here on are joined without separators, the two terms in bold, so the spaces
// and commas at their ends belong to the sentence.
inline constexpr const char *kMathFormatsBefore = "For ";
inline constexpr const char *kMathChoiceTerm = "multiple-choice questions";
inline constexpr const char *kMathFormatsMiddle =
    ", solve each problem and choose the correct answer from the choices provided. For ";
inline constexpr const char *kMathResponseTerm = "student-produced response questions";
inline constexpr const char *kMathFormatsAfter =
    ", solve each problem and enter your answer as described below.";

// Texts of a Reading and Writing section.
inline constexpr const char *kReadingOpening =
    "The questions in this section address a number of important reading and writing skills. "
    "Each question includes one or more passages, which may include a table or graph. Read each "
    "passage and question carefully, and then choose the best answer to the question based on "
    "the passage(s).";
inline constexpr const char *kReadingFormats = "All questions in this section are multiple-choice "
                                               "with four answer choices. Each question has a "
                                               "single best answer.";

inline constexpr const char *kLabel = "Directions";
inline constexpr const char *kCloseText = "Close";

// Placement: below the header by a gap, wider than its share by a margin,
// and clear of the footer area at the bottom.
inline constexpr double kTopGap = 6;
inline constexpr double kExtraWidth = 44;
// Measured up from the bottom of the overlay's area; the card's height is what remains between its
// top and this line.
inline constexpr double kBottomReserve = 150;

inline constexpr QRgb kCardFill = runner_palette::kWhite;
// Shapes the card's lower corners and is also the radius handed to the shadow, which keeps the two
// in step.
inline constexpr double kBottomRadius = 16;
inline constexpr int kPadding = 32;
inline constexpr int kParagraphGap = 16;
// The pointer: a turned square whose upper half shows above the card.
inline constexpr double kPointerSize = 16;
inline constexpr double kPointerRadius = 2;
// Runs to the left edge of the square before it is turned; its centre, and so the tip, lies half a
// size further, at 48.
inline constexpr double kPointerLeft = 40;
// Half of kPointerSize; if the two stop matching, the square's centre leaves the card's top edge.
inline constexpr double kPointerRise = 8;

inline constexpr double kTextSize = 17;
inline constexpr double kTextHeight = 1.625;
inline constexpr int kBoldWeight = 700;

// The Close pill.
inline constexpr QRgb kCloseFill = 0xFFF9DA4A;
inline constexpr QRgb kCloseFillHovered = 0xFFF4CF22;
// Applied on both sides, so the pill is 64 wider than its label.
inline constexpr int kClosePaddingX = 32;
inline constexpr int kClosePaddingY = 10;
inline constexpr double kCloseTextSize = 14;
inline constexpr double kCloseTextHeight = 1.4286;
inline constexpr int kCloseWeight = 700;
inline constexpr QRgb kCloseInk = runner_palette::kSlate900;

} // namespace quorlan::sitting::directions_overlay_style
