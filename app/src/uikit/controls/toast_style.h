#pragma once

#include "uikit/controls/box_shadow.h"

#include <QMargins>
#include <QRgb>
#include <vector>

namespace quorlan {

// How a toast card looks and where the host places it. A variant is
// another instance.
struct ToastStyle {
    struct Tone {
        QRgb fill;
        QRgb border;
    };
    Tone info;
    Tone success;
    Tone error;
    double radius;
    std::vector<BoxShadow> shadow;
    int shadowRoom;   // around the drawn card, for its shadow
    QMargins padding; // inside the drawn card
    int lineSpacing;  // between the title and the message
    int titleWeight;
    QRgb title;
    int messageWeight;
    QRgb message;
    // The host: the card's width is min(widthShare x window width, maxWidth),
    // inset from the window's top right corner.
    int maxWidth;
    double widthShare;
    int inset;

    static const ToastStyle &standard();
};

} // namespace quorlan
