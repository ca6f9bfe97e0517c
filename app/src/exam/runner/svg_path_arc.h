#pragma once

#include <QPainterPath>
#include <QPointF>

namespace quorlan::sitting {

// One elliptical arc in SVG's endpoint form, appended to `path` (whose
// current point is `from`) as cubic curves of at most a quarter turn each.
// `sweep` true turns clockwise on screen; radii too small to reach `to` are
// scaled up evenly until they just do. The caller handles zero radii and an
// arc that ends where it starts.
struct SvgArc {
    QPointF radii;
    double rotationDegrees = 0;
    bool largeArc = false;
    bool sweep = false;
};

void appendSvgArc(QPainterPath &path, QPointF from, const SvgArc &arc, QPointF to);

} // namespace quorlan::sitting
