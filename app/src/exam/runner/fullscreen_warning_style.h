/*
 * Gathers the measures, colours, text styles and wording of the full-screen warning, so that the
 * widgets drawing it take them from one place. The defaults make up the standard look; a caller
 * may pass a changed copy, which must outlive the widgets, since they keep only a reference. The
 * countdown sentence comes from a function because it depends on the number of seconds.
 */
#pragma once

#include "exam/runner/runner_style_text.h"

#include <QRgb>
#include <QString>

namespace quorlan::sitting {

// The full-screen warning's look and words.
struct FullscreenWarningStyle {
    QRgb backdrop = 0xCC0F172B; // dark slate at 80 %
    int sideMargin = 24;
    int cardMaxWidth = 448;
    int cardPadding = 32;
    double cardRadius = 16;
    QRgb card = runner_palette::kWhite;

    int badgeSize = 48;
    int badgeGlyph = 24;
    QRgb badge = 0xFFDBEAFE;
    QRgb badgeGlyphColour = runner_palette::kBlueActive;
    int afterBadge = 16;
    int afterTitle = 8;
    int afterBody = 20;
    int afterCountdown = 24;

    RunnerTextStyle title = runnerText(20, {.height = 1.4, .weight = 700});
    RunnerTextStyle body = runnerText(14, {.colour = runner_palette::kSlate600});

    QRgb countdownFill = runner_palette::kRedPale;
    QRgb countdownBorder = 0xFFFFC9C9;
    double countdownRadius = 12;
    int countdownPadding = 16;
    int countdownPaddingVertical = 12;
    int countdownGap = 4;
    // The tnum feature gives all digits the same width, so the line does not shift as the seconds
    // change within the same number of digits.
    RunnerTextStyle countdown =
        runnerText(14, {.colour = runner_palette::kRedDeep, .features = {"tnum"}, .weight = 600});
    RunnerTextStyle countdownNote = runnerText(12, {.colour = runner_palette::kRedDeep});

    int buttonHeight = 48;
    int buttonGlyph = 20;
    int buttonGlyphGap = 8;
    // Reserved on every side of the pill, on top of buttonHeight.
    double focusRing = 2;
    QRgb buttonFill = runner_palette::kBlueActive;
    QRgb buttonHovered = runner_palette::kBlueDeep;
    QRgb buttonFocusRing = runner_palette::kFocusBlue;
    RunnerTextStyle buttonText = runnerText(16, {.colour = runner_palette::kWhite, .weight = 700});

    static const FullscreenWarningStyle &standard();
};

namespace fullscreen_warning_text {
inline const QString kAccessibleLabel = QStringLiteral("Full screen required");
inline const QString kTitle = QStringLiteral("Return to full screen");
inline const QString kBody = QStringLiteral("This test must be taken in full screen. You exited "
                                            "full screen — your timer is still running.");
inline const QString kSaved =
    QStringLiteral("Your answers are saved — you can resume where you left off.");
// The button both measures and paints this string, so its size hint follows a change of wording.
inline const QString kReturn = QStringLiteral("Return to full screen");
} // namespace fullscreen_warning_text

// "You’ll be removed from the test in N seconds." with the singular for one;
// a count below zero reads as zero.
QString fullscreenCountdownText(int secondsLeft);

} // namespace quorlan::sitting
