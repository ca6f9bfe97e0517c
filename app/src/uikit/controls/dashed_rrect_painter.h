#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QRgb>

class QPainter;

namespace quorlan {

// Strokes the outline of an area as a rounded rectangle inset by half the
// stroke width, in dashes of `dash` that start every dash + gap along the
// outline (the last one cut at the end), over the content.
class DashedRRectPainter {
public:
    DashedRRectPainter(QRgb colour, double radius, double stroke, double dash, double gap);

    // The neutral empty-state frame.
    static const DashedRRectPainter &emptyStateFrame();

    QRgb colour() const { return colour_; }
    double radius() const { return radius_; }
    double stroke() const { return stroke_; }
    double dash() const { return dash_; }
    double gap() const { return gap_; }

    // The centre line of the stroke and its corner radius.
    QRectF outlineRect(const QRectF &area) const;
    double outlineRadius() const { return radius_ - stroke_ / 2; }
    QPainterPath outline(const QRectF &area) const;
    // The filled shape of every dash.
    QPainterPath dashes(const QRectF &area) const;

    void paint(QPainter &painter, const QRectF &area) const;

private:
    QRgb colour_;
    double radius_;
    double stroke_;
    double dash_;
    double gap_;
};

} // namespace quorlan
