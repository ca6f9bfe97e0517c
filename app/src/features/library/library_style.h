#pragma once

#include "uikit/controls/box_shadow.h"
#include "uikit/theme/lucide_icon.h"

#include <QMargins>
#include <QRgb>
#include <chrono>
#include <vector>

namespace quorlan {

// The looks of the "Past papers" page: its lengths, colours and icons. One
// instance, standard(); a variant is another instance.
struct LibraryStyle {
    // The page column.
    int maxContentWidth;
    QMargins pagePadding;
    int headingGap; // between the heading and the line under it
    int introGap;   // below that line
    int sectionGap; // between the filter bar, the search row and the groups

    // The filter bar: two filters side by side.
    int filterColumnGap;
    int filterRowGap;
    QRgb filterTrack;

    // The search row.
    int searchMaxWidth;
    int searchRowGap;

    // The groups and their card grids.
    int gridColumnUnit; // a column needs this much width, gap included
    int gridGap;
    int maxColumns;
    int groupGap;  // extra space above every group after the first
    int headerGap; // between a group's header and its cards

    // The booklet card.
    double cardRadius;
    QRgb cardFill;
    QRgb cardBorder;
    int spineWidth;
    int bindingWidth;
    QRgb bindingDash;
    double bindingDashHeight;
    double bindingDashPeriod;
    double bindingDashOffset;
    double bindingDashInset; // from each side of the binding strip
    QMargins cardPadding;    // inside the spine and the binding
    int cardRowGap;
    int badgeGap;
    double hoverLift;
    std::chrono::milliseconds hoverDuration;
    std::vector<BoxShadow> hoverShadows;
    QRgb divider;
    double iconSize;
    LucideIcon calendarIcon;
    LucideIcon historyIcon;
    LucideIcon actionIcon;

    // Region, subject and status colours.
    QRgb usColour;
    QRgb internationalColour;
    QRgb regionBadgeFill; // under the region's text
    QRgb readingWritingText;
    QRgb readingWritingFill;
    QRgb mathText;
    QRgb mathFill;
    QRgb notStartedText;
    QRgb notStartedFill;
    QRgb progressColour; // spine and dot
    QRgb progressText;
    QRgb progressFill;
    QRgb reopenedText;
    QRgb reopenedFill;
    QRgb completedColour; // spine and dot
    QRgb completedText;
    QRgb completedFill;

    // The panels before the first home reply.
    QRgb skeletonFill;
    double skeletonRadius;
    int skeletonHeight;
    int skeletonCount;
    LucideIcon emptyIcon;
    LucideIcon noMatchIcon;
    LucideIcon clearIcon;

    // The history dialog.
    int historyRowGap;
    QMargins historyRowPadding;
    double historyRowRadius;
    QRgb historyRowFill;
    QRgb historyRowHover;
    QRgb latestText;
    QRgb latestFill;
    LucideIcon chevronIcon;

    static const LibraryStyle &standard();
};

} // namespace quorlan
