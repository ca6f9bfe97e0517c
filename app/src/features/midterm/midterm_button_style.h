#pragma once

#include <QRgb>

namespace quorlan {

enum class MidtermButtonKind { primary, outline };

// The colours of one kind of midterm button.
struct MidtermButtonColours {
    QRgb fill;
    QRgb fillHovered;
    QRgb border; // transparent for none
    QRgb label;
};

// The shared measures of the midterm buttons and link buttons.
struct MidtermButtonStyle {
    double fontSize = 15;
    int weight = 600;
    double paddingX = 24;
    double paddingY = 12;
    double iconSize = 16;
    double iconGap = 8;
    // The focus ring: its width and its gap outside the button's edge. The
    // widget keeps room for it on every side.
    double ringWidth = 2;
    double ringGap = 2;
    QRgb ringColour = 0xFF2563EB;
    double disabledOpacity = 0.5;

    MidtermButtonColours primary;
    MidtermButtonColours outline;

    double ringRoom() const { return ringGap + ringWidth; }
    const MidtermButtonColours &colours(MidtermButtonKind kind) const {
        return kind == MidtermButtonKind::primary ? primary : outline;
    }

    static const MidtermButtonStyle &standard();
};

// The grey text link of the "back" actions.
struct MidtermLinkButtonStyle {
    double fontSize = 14;
    int weight = 500;
    double iconSize = 16;
    double iconGap = 6;
    double paddingX = 8;
    double paddingY = 6;
    double radius = 8;
    QRgb colour = 0xFF64748B;
    QRgb colourHovered = 0xFF1E293B;
    double disabledOpacity = 0.4;

    static const MidtermLinkButtonStyle &standard();
};

// The dark "Got it" chip of the offscreen notice: no focus ring.
struct MidtermChipStyle {
    double fontSize = 13;
    int weight = 700;
    double paddingX = 14;
    double paddingY = 6;
    QRgb fill = 0xFF0F172A;
    QRgb fillHovered = 0xFF334155;
    QRgb label = 0xFFFFFFFF;

    static const MidtermChipStyle &standard();
};

} // namespace quorlan
