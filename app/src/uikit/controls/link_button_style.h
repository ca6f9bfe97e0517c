#pragma once

#include <QRgb>

namespace quorlan {

// How the small text link looks around its label. A variant is another
// instance.
struct LinkButtonStyle {
    double paddingX;
    double paddingY;
    double gap;    // between the icon and the label
    double radius; // of the hover and press background and the focus ring
    int weight;
    QRgb hoverColour;
    QRgb hoverFill;
    QRgb pressFill;

    static const LinkButtonStyle &standard();
};

} // namespace quorlan
