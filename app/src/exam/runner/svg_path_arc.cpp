/*
 * Converts an arc given by its two ends into cubic curves on a QPainterPath. It first finds the
 * ellipse's centre, working in axes where the ellipse is not rotated, then the start angle and the
 * signed turn, and finally walks that turn in equal steps. Both radii must be nonzero and the ends
 * must differ, because the calculation divides by terms built from them.
 */
#include "exam/runner/svg_path_arc.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace quorlan::sitting {

namespace {

// The signed angle from u to v.
double angleBetween(QPointF u, QPointF v) {
    // Cross product over dot product, so the vectors need not have unit length. The result lies
    // between -pi and pi; from (1, 0) to (0, 1) it is pi/2.
    return std::atan2(u.x() * v.y() - u.y() * v.x(), u.x() * v.x() + u.y() * v.y());
}

} // namespace

void appendSvgArc(QPainterPath &path, QPointF from, const SvgArc &arc, QPointF to) {
    double rx = std::abs(arc.radii.x());
    double ry = std::abs(arc.radii.y());
    const double phi = qDegreesToRadians(arc.rotationDegrees);
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);

    // The start point in the ellipse's own axes, relative to the chord's
    // middle.
    const QPointF halfChord = (from - to) / 2;
    const double x1 = cosPhi * halfChord.x() + sinPhi * halfChord.y();
    const double y1 = -sinPhi * halfChord.x() + cosPhi * halfChord.y();

    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // Above 1 the ends are too far apart for the radii. Radii of 5 with ends 20 apart give 4, so
    // both double to 10 and the arc becomes a half circle.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }

    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    const double denominator = rx2 * y1 * y1 + ry2 * x1 * x1;
    const double numerator = rx2 * ry2 - denominator;
    // Rounding can push the numerator slightly below zero after scaling, and the clamp keeps the
    // root from becoming NaN. From (10, 0) to (0, 10) with radius 10 the coefficient is 1, which
    // puts the centre at (0, 0) for a small arc with sweep on.
    double coefficient = std::sqrt(std::max(0.0, numerator / denominator));
    // Two ellipses pass through both ends; the sign picks the one whose centre suits the flags.
    if (arc.largeArc == arc.sweep)
        coefficient = -coefficient;
    const double cxPrime = coefficient * rx * y1 / ry;
    const double cyPrime = -coefficient * ry * x1 / rx;

    const QPointF middle = (from + to) / 2;
    const QPointF centre(cosPhi * cxPrime - sinPhi * cyPrime + middle.x(),
                         sinPhi * cxPrime + cosPhi * cyPrime + middle.y());

    const QPointF startVector((x1 - cxPrime) / rx, (y1 - cyPrime) / ry);
    const QPointF endVector((-x1 - cxPrime) / rx, (-y1 - cyPrime) / ry);
    const double startAngle = angleBetween(QPointF(1, 0), startVector);
    double sweepAngle = angleBetween(startVector, endVector);
    // The measured angle is the short way round, so a turn against the wanted direction is
    // replaced by its complement: 90 degrees without sweep becomes -270.
    if (!arc.sweep && sweepAngle > 0)
        sweepAngle -= 2 * M_PI;
    else if (arc.sweep && sweepAngle < 0)
        sweepAngle += 2 * M_PI;

    // A point of the unit circle, on the ellipse.
    const auto place = [&](double u, double v) {
        return QPointF(centre.x() + rx * u * cosPhi - ry * v * sinPhi,
                       centre.y() + rx * u * sinPhi + ry * v * cosPhi);
    };

    const int segments =
        std::max(1, static_cast<int>(std::ceil(std::abs(sweepAngle) / (M_PI / 2) - 1e-9)));
    const double step = sweepAngle / segments;
    // The control distance that makes a cubic follow a circular arc of `step`.
    const double handle = 4.0 / 3.0 * std::tan(step / 4);
    double angle = startAngle;
    for (int i = 0; i < segments; ++i) {
        const double next = angle + step;
        const double cosA = std::cos(angle);
        const double sinA = std::sin(angle);
        const double cosB = std::cos(next);
        const double sinB = std::sin(next);
        // The last piece ends on the given point itself, so rounding leaves no gap before whatever
        // is drawn next.
        const QPointF end = i == segments - 1 ? to : place(cosB, sinB);
        path.cubicTo(place(cosA - handle * sinA, sinA + handle * cosA),
                     place(cosB + handle * sinB, sinB - handle * cosB), end);
        angle = next;
    }
}

} // namespace quorlan::sitting
