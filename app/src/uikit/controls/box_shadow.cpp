/*
 * Imitates a blurred shadow by stacking translucent rounded rectangles of growing size, which
 * overlap most in the middle and thin out at the edge.
 */
#include "uikit/controls/box_shadow.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quorlan {

void BoxShadow::paint(QPainter &painter, const std::vector<BoxShadow> &shadows, const QRectF &box,
                      double radius) {
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const BoxShadow &shadow : shadows) {
        const int layers = std::max(1, static_cast<int>(std::ceil(shadow.blur)));
        QColor colour = QColor::fromRgba(shadow.colour);
        colour.setAlphaF(colour.alphaF() / layers);
        painter.setBrush(colour);
        for (int layer = 0; layer < layers; ++layer) {
            // With blur 4 and spread 0, four layers grow by -1.5, -0.5, 0.5 and 1.5, each with a
            // quarter of the alpha. Without blur, a single layer grows by the spread.
            const double grow =
                shadow.spread + shadow.blur * (layer + 0.5) / layers - shadow.blur / 2;
            const QRectF area = box.translated(shadow.offset).adjusted(-grow, -grow, grow, grow);
            const double r = std::max(0.0, radius + grow);
            painter.drawRoundedRect(area, r, r);
        }
    }
    painter.restore();
}

} // namespace quorlan
