#pragma once

#include <QRgb>

namespace quorlan {

// How the keyboard focus ring looks: a border of this width and colour lying
// `outset` outside the control, its corner radius the control's + outset.
struct FocusRingStyle {
    double outset;
    double width;
    QRgb colour;

    static const FocusRingStyle &standard();
};

} // namespace quorlan
