/*
 * Draws a dashed rounded outline in three steps: find the centre line, fit a whole number of
 * dashes to its length, then turn them into one filled shape. The shape is worked out again on
 * every paint from the current size and radius, so nothing has to be refreshed on resize. The
 * style is kept by reference and must outlive the box.
 */
#include "exam/runner/runner_style_css_border.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

namespace quorlan::sitting {

CssBorderBox::CssBorderBox(QRgb colour, double radius, QWidget *child, QWidget *parent,
                           const CssBorderBoxStyle &style)
    : QWidget(parent)
    , style_(style)
    , colour_(colour)
    , radius_(radius) {
    auto *layout = new QHBoxLayout(this);
    const int padding = static_cast<int>(std::round(style_.padding));
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child);
}

void CssBorderBox::setColour(QRgb colour) {
    if (colour_ == colour)
        return;
    colour_ = colour;
    update();
}

void CssBorderBox::setRadius(double radius) {
    if (radius_ == radius)
        return;
    radius_ = radius;
    update();
}

int CssBorderBox::dashCount(double length, const CssBorderBoxStyle &style) {
    // std::round takes halves away from zero.
    return std::max(1, static_cast<int>(std::round(length / style.period)));
}

QPainterPath CssBorderBox::outline(const QRectF &area, double radius,
                                   const CssBorderBoxStyle &style) {
    // The stroke spreads half its width to each side of this line, so the inset keeps it inside
    // the area. The corner shrinks equally: radius 8 with stroke 1 becomes 7.5.
    const double half = style.stroke / 2;
    const double corner = std::max(0.0, radius - half);
    QPainterPath path;
    path.addRoundedRect(area.adjusted(half, half, -half, -half), corner, corner);
    return path;
}

QPainterPath CssBorderBox::dashes(const QRectF &area, double radius,
                                  const CssBorderBoxStyle &style) {
    const QPainterPath line = outline(area, radius, style);
    const double length = line.length();
    if (length <= 0)
        return {};
    // Stretches or shrinks the period so that whole ones fill the line: 100 / 17 is about 5.88,
    // giving dashes and gaps of about 2.94.
    const double period = length / dashCount(length, style);
    QPainterPathStroker stroker;
    stroker.setWidth(style.stroke);
    // Any other cap would lengthen the dashes into the gaps.
    stroker.setCapStyle(Qt::FlatCap);
    // The stroker counts dash lengths in units of the stroke width.
    const double half = period / 2 / style.stroke;
    stroker.setDashPattern(QList<qreal>{half, half});
    return stroker.createStroke(line);
}

void CssBorderBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(dashes(QRectF(rect()), radius_, style_), QColor::fromRgba(colour_));
}

} // namespace quorlan::sitting
