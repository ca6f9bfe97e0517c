#pragma once

#include "exam/runner/runner_style_palette.h"

#include <QRgb>

namespace quorlan::sitting {

// The review's look: white bars above and below the island, the title and
// the position line in the runner's text, and the outcome's colours.
struct PastpaperReviewStyle {
    QRgb background = runner_palette::kWhite;
    // The runner's base text size, which the page's texts start from.
    double textSize = 16;

    double headerHeight = 64;
    double footerHeight = 72;
    double paddingX = 24;
    // Between the title and the button, and between the footer's buttons.
    double gap = 12;

    int titleWeight = 700;
    QRgb ink = runner_palette::kSlate900;

    int positionWeight = 700;
    QRgb moduleColour = runner_palette::kSlate600;
    QRgb correctColour = 0xFF047857;
    QRgb incorrectColour = runner_palette::kRedDeep;
    QRgb notAnsweredColour = runner_palette::kSlate600;

    static const PastpaperReviewStyle &standard() {
        static const PastpaperReviewStyle style;
        return style;
    }
};

} // namespace quorlan::sitting
