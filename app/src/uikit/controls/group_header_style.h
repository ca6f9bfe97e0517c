#pragma once

#include <QRgb>

namespace quorlan {

// How the label row over a group of cards looks. A variant is another
// instance.
struct GroupHeaderStyle {
    int spacing;
    int dividerThickness;
    QRgb divider;
    QRgb count;

    static const GroupHeaderStyle &standard();
};

} // namespace quorlan
