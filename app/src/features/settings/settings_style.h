#pragma once

#include "uikit/controls/page_heading.h"
#include "uikit/theme/lucide_icon.h"

#include <QMargins>
#include <QRgb>

namespace quorlan {

// How the settings page looks.
struct SettingsStyle {
    double pageMaxWidth;
    QMargins pagePadding;
    int sectionGap; // between the heading and the cards, and between cards
    PageHeading::Look heading;
    QMargins cardPadding;
    double cardRadius;
    QRgb cardBorder;
    int titleGap; // below a card's title
    int rowGap;   // between the rows of the application card
    int labelWidth;
    int rowSpacing;  // between a row's label and its content
    int hintGap;     // above a row's hint
    int textGap;     // between a card's text and what follows it
    int lineSpacing; // between the unsent line's icon and text
    double lineIconSize;
    QRgb segmentTrack;
    QRgb everythingSent;
    QRgb waitingToBeSent;
    QRgb failure;
    LucideIcon sentIcon;
    LucideIcon waitingIcon;
    LucideIcon binIcon;

    static const SettingsStyle &standard();
};

} // namespace quorlan
