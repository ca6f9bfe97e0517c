#pragma once

#include "uikit/controls/box_shadow.h"
#include "uikit/theme/text_style.h"

#include <QMargins>
#include <QRgb>
#include <vector>

namespace quorlan {

// How the modal card and the dialog route behind it look. A variant is
// another instance.
struct ModalStyle {
    double radius;
    int margin; // between the card and the edges of its area
    QRgb fill;
    QRgb line; // the card's border and the lines below the header and above the actions
    QMargins headerPadding;
    int headerSpacing;
    int titleSpacing; // between the title and the subtitle
    int maxTitleLines;
    TextStyle subtitle; // also the body text of AppDialog
    int tileSide;
    double tileRadius;
    double tileIconSize;
    double tileTint; // the opacity of the tile's tint of the icon colour
    QRgb iconColour;
    QRgb dangerIconColour;
    double closeSide;
    QRgb closeColour;
    QRgb actionBarFill;
    QMargins actionBarPadding;
    int actionSpacing;
    int actionLineSpacing; // between wrapped lines of actions
    // The dialog route: what lies behind the card.
    QRgb scrim;
    int backdropBlurScale; // scaled down and up again by this: a slight blur
    std::vector<BoxShadow> cardShadow;

    static const ModalStyle &standard();
};

} // namespace quorlan
