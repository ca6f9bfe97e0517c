/*
 * Draws a glyph by scaling the painter instead of the paths, so one cached set of paths serves
 * icons of different sizes.
 */
#include "exam/runner/runner_icons_painter.h"

#include "exam/runner/runner_icons_paths.h"

#include <QPainter>
#include <QPen>

namespace quorlan::sitting {

LucidePainter::LucidePainter(const LucideGlyph &glyph, QRgb stroke, std::optional<QRgb> fill)
    : glyph_(&glyph)
    , stroke_(stroke)
    , fill_(fill) {}

void LucidePainter::paint(QPainter &painter, const QRectF &box) const {
    // Fetched before the save, so data that throws leaves the painter's state as it was.
    const std::vector<QPainterPath> &paths = lucidePaths(*glyph_);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // A box 18 wide scales x by 18 / 24 = 0.75.
    painter.scale(box.width() / kViewBox, box.height() / kViewBox);
    const QPen pen(QColor::fromRgba(stroke_), kStrokeWidth, Qt::SolidLine, Qt::RoundCap,
                   Qt::RoundJoin);
    for (const QPainterPath &path : paths) {
        if (fill_)
            painter.fillPath(path, QColor::fromRgba(*fill_));
        painter.strokePath(path, pen);
    }
    painter.restore();
}

} // namespace quorlan::sitting
