#pragma once

#include "core/models/midterm_card_kind.h"
#include "uikit/theme/lucide_icon.h"

#include <QMargins>
#include <QRgb>

namespace quorlan {

// How the midterm section looks: its tabs, the timeline of each group and
// the row cards with their badges and pills. A variant is another instance.
struct MidtermSectionStyle {
    struct Colours {
        QRgb text;
        QRgb background;
    };
    // One card kind: the group's dot and timeline dots, its status badge and
    // the icon in the card's tile.
    struct KindLook {
        QRgb colour;
        Colours badge;
        LucideIcon icon;
    };

    KindLook available;
    KindLook scheduled;
    KindLook missed;
    KindLook past;
    Colours resitBadge; // an available card whose re-sit is open
    Colours neutralPill;
    Colours alertPill;

    QRgb tabTrack;
    int tabsGap; // below the tabs

    int groupGap;        // between two groups
    int headingGap;      // below a group's heading
    double headingDot;   // the coloured dot before a group's title
    int headingCountGap; // between the title and the count

    // The timeline: a vertical line in the gutter left of the cards, with a
    // dot at the height of each card's tile.
    int gutter;
    double lineWidth;
    QRgb line;
    double cardDot;
    double cardDotRing; // a ring that lifts the dot off the line
    QRgb cardDotRingColour;
    int cardGap;

    QMargins cardPadding;
    double cardRadius;
    QRgb cardBorder;
    int tileSide;
    double tileRadius;
    double tileIcon;
    int columnGap;   // between the tile, the middle and the right column
    int titleLines;  // the title wraps to at most this many lines
    int badgeGap;    // between the title and its badge
    int metaGap;     // above the meta line
    int detailGap;   // between a pill or button and the line under it
    int rightColumn; // the least width of the right column
    LucideIcon startIcon;
    LucideIcon resultIcon;

    QMargins emptyPadding;
    double emptyRadius;
    QRgb emptyBorder;
    QRgb emptyBackground;

    const KindLook &of(MidtermCardKind kind) const;

    static const MidtermSectionStyle &standard();
};

} // namespace quorlan
