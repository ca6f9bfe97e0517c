#pragma once

#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <vector>

class QPainter;

namespace quorlan {

// One drop shadow of a rounded box.
struct BoxShadow {
    QRgb colour = 0;
    QPointF offset;
    double blur = 0;
    double spread = 0;

    bool operator==(const BoxShadow &) const = default;

    // Paints the shadows of a box, the blur approximated by layered rings.
    static void paint(QPainter &painter, const std::vector<BoxShadow> &shadows, const QRectF &box,
                      double radius);
};

} // namespace quorlan
