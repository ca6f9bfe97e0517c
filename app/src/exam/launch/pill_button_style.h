#pragma once

#include <QRgb>

namespace quorlan::sitting {

// The pill button's look: semicircular ends, a bold label, a filled
// (primary) and an outlined (secondary) colour set.
struct PillButtonStyle {
    double labelSize = 15;
    int labelWeight = 700;
    double height = 44;
    double paddingX = 24;
    // Room for the focus ring around the pill.
    double focusRing = 2;
    QRgb focusColour = 0xFF2B7FFF;
    // A disabled button is drawn faded and never shows its hovered colour.
    double disabledOpacity = 0.45;

    QRgb filledBackground = 0xFF253985;
    QRgb filledHovered = 0xFF1D2D6B;
    QRgb filledLabel = 0xFFFFFFFF;

    QRgb outlinedBackground = 0xFFFFFFFF;
    QRgb outlinedHovered = 0xFFF1F5F9;
    QRgb outlinedBorder = 0xFFCAD5E2;
    QRgb outlinedLabel = 0xFF0F172B;
};

} // namespace quorlan::sitting
