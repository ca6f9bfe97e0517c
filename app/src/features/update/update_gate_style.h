#pragma once

#include "uikit/controls/box_shadow.h"

#include <QMargins>
#include <QRgb>
#include <vector>

namespace quorlan {

// How the update-required cover and its card look.
struct UpdateGateStyle {
    // The screens under the card: shrunk by this factor and drawn back
    // smoothly, which softens them like a small blur.
    double blurScale;
    QRgb scrim;
    int cardMaxWidth;
    QMargins cardPadding;
    double cardRadius;
    QRgb cardBorder;
    std::vector<BoxShadow> cardShadow;
    double logoHeight;
    int logoGap;    // below the mark
    int headingGap; // below the heading
    int textGap;    // between the paragraphs
    int buttonsGap; // above the buttons
    int buttonSpacing;
    QRgb errorText;
    int barHeight;
    double barRadius;
    QRgb barTrack;
    QRgb barFill;

    static const UpdateGateStyle &standard();
};

} // namespace quorlan
