#pragma once

#include <QRgb>
#include <QString>

namespace quorlan::sitting {

// The problem banner's look: a light red bar with a red warning glyph, the
// message in dark red and an optional "Try again".
struct ProblemBannerStyle {
    QRgb background = 0xFFFEF2F2;
    QRgb border = 0xFFFFC9C9;
    double borderWidth = 1;
    double paddingX = 16;
    double paddingY = 10;

    int iconSize = 16;
    QRgb iconColour = 0xFFC10007;
    double iconGap = 12;

    double messageSize = 14;
    int messageWeight = 600;
    double messageLineHeight = 20;
    QRgb messageColour = 0xFF9F0712;

    double retryGap = 16;
    QString retryLabel = QStringLiteral("Try again");
    double retrySize = 14;
    int retryWeight = 700;
    QRgb retryColour = 0xFFC10007;
    QRgb retryHovered = 0xFF9F0712;
    QRgb focusColour = 0xFF2B7FFF;
};

} // namespace quorlan::sitting
