#pragma once

#include <QRectF>
#include <QRgb>

class QPainter;

namespace quorlan {

// A glyph of the Lucide icon font, by code point.
struct LucideIcon {
    char32_t codePoint = 0;

    static constexpr char32_t kClose = 57778;
    static constexpr char32_t kInfo = 57593;
    static constexpr char32_t kTriangleAlert = 57747;
    static constexpr char32_t kCircleAlert = 57463;
    static constexpr char32_t kWifiOff = 57775;
    static constexpr char32_t kPackageX = 57962;
    static constexpr char32_t kExternalLink = 57529;
    static constexpr char32_t kInbox = 57591;

    bool isNull() const { return codePoint == 0; }
    // Draws the glyph centred in `box` at `size` logical pixels.
    void paint(QPainter &painter, const QRectF &box, double size, QRgb colour) const;
    bool operator==(const LucideIcon &) const = default;
};

} // namespace quorlan
