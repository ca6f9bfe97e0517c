#pragma once

#include "exam/runner/runner_style_palette.h"

#include <QPainter>
#include <QPen>
#include <QRectF>

namespace quorlan::sitting {

// The ring the header, footer, navigator and check-your-work controls draw
// around themselves while they hold keyboard focus, so a student moving by
// keys always sees where they are.
inline void paintFocusRing(QPainter &painter, const QRectF &box, double radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(runner_palette::kFocusBlue), 2));
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

} // namespace quorlan::sitting
