#pragma once

#include "uikit/controls/status_badge.h"
#include "uikit/theme/lucide_icon.h"

#include <QMargins>
#include <QRgb>

namespace quorlan {

// How the two result pages look: their widths, cards, score colours, the
// question grid and the icons they draw. One instance, standard().
struct ResultStyle {
    // The content column of each page.
    int pastpaperWidth;
    int midtermWidth;
    QMargins pagePadding; // around the content column in the frame
    int sectionGap;       // between the page's blocks
    int lineGap;          // between lines inside a block

    // Cards: the score card, the tiles, the module rows, the pending card.
    QMargins cardPadding;
    QMargins tilePadding;
    double cardRadius;
    double tileRadius;
    QRgb cardBorder;
    double spinnerSize;
    QRgb spinnerColour;
    int buttonGap;

    // How far "/ 800" sits above the bottom of a large and a small score,
    // so that both share one baseline.
    int largeSuffixLift;
    int suffixLift;

    // The change line under the score.
    QRgb changeRising;
    QRgb changeQuiet;
    double changeIconSize;

    // Question outcomes and the flag of a question marked for review.
    QRgb correct;
    QRgb toReview;
    QRgb skipped;
    QRgb flag;
    QRgb cellFill;
    QRgb cellHoverFill;
    int cellSide;
    double cellRadius;
    double cellBorderWidth;
    int cellGap;
    int cellColumns; // cells on one line of a module
    double cellFlagSize;
    double cellFlagInset; // from the cell's top right corner
    double legendDotSize;
    double legendFlagSize;
    int legendGap; // between a legend mark and its label

    QRgb errorText;
    StatusBadge::Look latestTag;
    StatusBadge::Look thisReportTag;

    LucideIcon downloadIcon;
    LucideIcon reportIcon;
    LucideIcon certificateIcon;
    LucideIcon risingIcon;
    LucideIcon fallingIcon;
    LucideIcon flagIcon;
    LucideIcon offlineIcon;
    LucideIcon failedIcon;
    LucideIcon notAvailableIcon;
    LucideIcon retryIcon;

    static const ResultStyle &standard();
};

} // namespace quorlan
