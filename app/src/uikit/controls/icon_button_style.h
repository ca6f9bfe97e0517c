#pragma once

#include <QRgb>

namespace quorlan {

// How the square icon button looks around its icon. A variant is another
// instance.
struct IconButtonStyle {
    double radius;      // of the hover and press background and the focus ring
    double iconShare;   // the icon's size as a share of the side...
    double maxIconSize; // ...up to this
    QRgb hoverIcon;
    QRgb hoverFill;
    QRgb pressFill;
    double disabledOpacity;

    static const IconButtonStyle &standard();
};

} // namespace quorlan
