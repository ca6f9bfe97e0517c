#pragma once

#include <QMargins>
#include <QRgb>

namespace quorlan {

// How the empty-state panel looks in its neutral and its error form. A
// variant is another instance.
struct EmptyStateStyle {
    struct Tone {
        QRgb tile;
        QRgb icon;
    };
    Tone neutral;
    Tone error;
    QRgb panel; // neutral, inside the dashed frame
    QRgb errorPanel;
    QRgb errorBorder;
    double radius;
    // The neutral panel's dashed frame, drawn on the panel's edge.
    QRgb frame;
    double frameWidth;
    double dash;
    double dashGap;
    QMargins padding; // the sides keep the texts to a readable width
    int tileSide;
    double tileRadius;
    double iconSize;
    int tileGap;    // below the tile
    int headingGap; // below the heading
    int actionGap;  // above the action

    static const EmptyStateStyle &standard();
};

} // namespace quorlan
