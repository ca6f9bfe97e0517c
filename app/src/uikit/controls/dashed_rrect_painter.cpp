/*
 * Builds a dashed rounded frame as a path and fills it. The outline is inset first, then cut into
 * dash shapes, which are painted in one go.
 */
#include "uikit/controls/dashed_rrect_painter.h"

#include "uikit/controls/empty_state_style.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace quorlan {

DashedRRectPainter::DashedRRectPainter(QRgb colour, double radius, double stroke, double dash,
                                       double gap)
    : colour_(colour)
    , radius_(radius)
    , stroke_(stroke)
    , dash_(dash)
    , gap_(gap) {}

// Built on the first call and shared by later ones.
const DashedRRectPainter &DashedRRectPainter::emptyStateFrame() {
    const EmptyStateStyle &style = EmptyStateStyle::standard();
    static const DashedRRectPainter painter(style.frame, style.radius, style.frameWidth, style.dash,
                                            style.dashGap);
    return painter;
}

QRectF DashedRRectPainter::outlineRect(const QRectF &area) const {
    // Half the stroke falls outside its centre line, so this inset makes the outer edge meet the
    // area's edge.
    const double half = stroke_ / 2;
    return area.adjusted(half, half, -half, -half);
}

QPainterPath DashedRRectPainter::outline(const QRectF &area) const {
    QPainterPath path;
    path.addRoundedRect(outlineRect(area), outlineRadius(), outlineRadius());
    return path;
}

QPainterPath DashedRRectPainter::dashes(const QRectF &area) const {
    QPainterPathStroker stroker;
    stroker.setWidth(stroke_);
    // Other caps would lengthen each dash by half a stroke at both ends and narrow the gaps.
    stroker.setCapStyle(Qt::FlatCap);
    // The stroker counts dash lengths in units of the stroke width.
    stroker.setDashPattern(QList<qreal>{dash_ / stroke_, gap_ / stroke_});
    // With stroke 2, dash 6 and gap 4 the pattern is 3 and 2. The stroke must not be zero, as it
    // divides both.
    return stroker.createStroke(outline(area));
}

void DashedRRectPainter::paint(QPainter &painter, const QRectF &area) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(dashes(area), QColor::fromRgba(colour_));
    painter.restore();
}

} // namespace quorlan
