#pragma once

#include "uikit/controls/box_shadow.h"

#include <QMargins>
#include <QRgb>
#include <vector>

namespace quorlan {

// The lengths and colours the text field shares across its two looks
// (AppFieldLook holds what differs). A variant is another instance.
struct TextFieldStyle {
    double radius;
    double halo; // the width of the focus halo, outside the box
    QRgb focusBorder;
    QRgb focusHalo;
    double focusBorderWidth;
    double borderWidth;
    QRgb text;
    QRgb selection;
    std::vector<BoxShadow> restShadow; // in the looks that have one
    QMargins padding;
    int spacing;
    double iconSize;
    double clearSide; // the clear button's square

    static const TextFieldStyle &standard();
};

} // namespace quorlan
