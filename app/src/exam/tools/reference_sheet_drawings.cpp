/*
 * Paints the sheet's figures as line art from fixed coordinates in a 120 x 90 space where y grows
 * downwards. paintReferenceDrawing() looks the name up in a map and runs that figure's function,
 * which calls the small pen, line and marker helpers. The helpers set pen and brush and don't put
 * them back, so the order of steps within a figure matters, and the entry point restores the
 * painter at the end. Filled faces come first, because lines drawn before them would be covered.
 */
#include "exam/tools/reference_sheet_drawings.h"

#include "exam/runner/runner_style_palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <functional>
#include <map>

namespace quorlan::sitting {
namespace {

constexpr QRgb kLine = 0xFF0F172A;
constexpr QRgb kFill = runner_palette::kBluePale;
constexpr QRgb kHidden = runner_palette::kSlate400;
// In design units, so the stroke shrinks with the painter's scale.
constexpr double kStroke = 1.4;

QPen solid() {
    QPen pen(QColor::fromRgba(kLine), kStroke);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Heights, radii and hidden edges.
QPen dashed(QRgb colour = kLine) {
    QPen pen(QColor::fromRgba(colour), 1.0);
    // Dash lengths are counted in pen widths; with a width of 1 they are 3 on, 2.5 off.
    pen.setDashPattern({3, 2.5});
    return pen;
}

void shape(QPainter &painter, const QPolygonF &outline) {
    painter.setPen(solid());
    painter.setBrush(QColor::fromRgba(kFill));
    painter.drawPolygon(outline);
}

void line(QPainter &painter, const QPen &pen, QPointF from, QPointF to) {
    painter.setPen(pen);
    painter.drawLine(from, to);
}

// The little square that marks a right angle at `corner`, its sides along
// the unit directions `a` and `b`.
void rightAngle(QPainter &painter, QPointF corner, QPointF a, QPointF b) {
    // With corner (50, 74), a = (1, 0) and b = (0, -1) the line runs (56, 74), (56, 68), (50, 68);
    // the corner itself belongs to the outline.
    constexpr double side = 6;
    painter.setPen(QPen(QColor::fromRgba(kLine), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF{corner + a * side, corner + (a + b) * side, corner + b * side});
}

void dot(QPainter &painter, QPointF at) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kLine));
    painter.drawEllipse(at, 1.6, 1.6);
}

void circle(QPainter &p) {
    p.setPen(solid());
    p.setBrush(QColor::fromRgba(kFill));
    p.drawEllipse(QPointF(60, 45), 32, 32);
    line(p, solid(), {60, 45}, {92, 45});
    dot(p, {60, 45});
}

void rectangle(QPainter &p) {
    shape(p, QPolygonF(QRectF(18, 26, 82, 46)));
}

void triangle(QPainter &p) {
    shape(p, {{14, 74}, {106, 74}, {50, 14}});
    line(p, dashed(), {50, 14}, {50, 74});
    rightAngle(p, {50, 74}, {1, 0}, {0, -1});
}

void rightTriangle(QPainter &p) {
    shape(p, {{18, 74}, {18, 14}, {104, 74}});
    rightAngle(p, {18, 74}, {1, 0}, {0, -1});
}

void triangle306090(QPainter &p) {
    shape(p, {{12, 74}, {96, 74}, {96, 26}});
    rightAngle(p, {96, 74}, {-1, 0}, {0, -1});
}

void triangle454590(QPainter &p) {
    shape(p, {{22, 74}, {82, 74}, {82, 14}});
    rightAngle(p, {82, 74}, {-1, 0}, {0, -1});
}

void rectangularSolid(QPainter &p) {
    const QPointF depth(24, -16);
    const QRectF front(22, 34, 58, 42);
    // Six outer corners make one filled silhouette. The seventh, front.topRight(), gets its edges
    // from the line and the front rectangle below, and the hidden eighth is where the three dashed
    // edges meet, at (46, 60).
    shape(p, {front.topLeft(), front.topLeft() + depth, front.topRight() + depth,
              front.bottomRight() + depth, front.bottomRight(), front.bottomLeft()});
    line(p, solid(), front.topRight(), front.topRight() + depth);
    p.setBrush(Qt::NoBrush);
    p.setPen(solid());
    p.drawRect(front);
    line(p, dashed(kHidden), front.bottomLeft(), front.bottomLeft() + depth);
    line(p, dashed(kHidden), front.bottomLeft() + depth, front.topLeft() + depth);
    line(p, dashed(kHidden), front.bottomLeft() + depth, front.bottomRight() + depth);
}

void cylinder(QPainter &p) {
    QPainterPath body;
    body.moveTo(24, 22);
    body.lineTo(24, 72);
    // Path arcs take degrees, counter-clockwise from three o'clock: 180 plus 180 runs from (24,
    // 72) through the bottom to (76, 72). drawArc() below takes sixteenths of a degree.
    body.arcTo(QRectF(24, 64, 52, 16), 180, 180);
    body.lineTo(76, 22);
    body.closeSubpath();
    p.setPen(solid());
    p.setBrush(QColor::fromRgba(kFill));
    p.drawPath(body);
    // Drawn after the body so that its fill hides the line closing the path at y = 22.
    p.drawEllipse(QRectF(24, 14, 52, 16));
    p.setBrush(Qt::NoBrush);
    p.setPen(dashed(kHidden));
    p.drawArc(QRectF(24, 64, 52, 16), 0, 180 * 16);
    line(p, solid(), {50, 22}, {76, 22});
    dot(p, {50, 22});
}

void sphere(QPainter &p) {
    p.setPen(solid());
    p.setBrush(QColor::fromRgba(kFill));
    p.drawEllipse(QPointF(60, 45), 32, 32);
    p.setBrush(Qt::NoBrush);
    // The lower half of the equator is in front and solid, the upper half behind and dashed.
    p.drawArc(QRectF(28, 37, 64, 16), 180 * 16, 180 * 16);
    p.setPen(dashed(kHidden));
    p.drawArc(QRectF(28, 37, 64, 16), 0, 180 * 16);
    line(p, solid(), {60, 45}, {92, 45});
    dot(p, {60, 45});
}

void cone(QPainter &p) {
    QPainterPath body;
    body.moveTo(50, 12);
    body.lineTo(20, 68);
    body.arcTo(QRectF(20, 60, 60, 16), 180, 180);
    // Closing the path draws the right side from (80, 68) back to the apex.
    body.closeSubpath();
    p.setPen(solid());
    p.setBrush(QColor::fromRgba(kFill));
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    p.setPen(dashed(kHidden));
    p.drawArc(QRectF(20, 60, 60, 16), 0, 180 * 16);
    line(p, dashed(), {50, 12}, {50, 68});
    line(p, solid(), {50, 68}, {80, 68});
    rightAngle(p, {50, 68}, {1, 0}, {0, -1});
}

void pyramid(QPainter &p) {
    const QPointF a(14, 50), b(60, 62), c(102, 50), d(56, 38), apex(57, 8);
    // The base is a parallelogram, so the middle of one diagonal, (58, 50), is the centre of the
    // base, where the height ends.
    const QPointF centre = (a + c) / 2;
    shape(p, {a, b, c, apex});
    line(p, solid(), apex, b);
    line(p, dashed(kHidden), a, d);
    line(p, dashed(kHidden), d, c);
    line(p, dashed(kHidden), apex, d);
    line(p, dashed(), apex, centre);
    dot(p, centre);
}

} // namespace

void paintReferenceDrawing(QPainter &painter, const QString &drawing) {
    // Built on the first call and kept. The keys have to equal the `drawing` names in the tables;
    // an unknown name draws nothing, while its labels and formulas still appear.
    static const std::map<QString, std::function<void(QPainter &)>> drawings = {
        {QStringLiteral("circle"), circle},
        {QStringLiteral("rectangle"), rectangle},
        {QStringLiteral("triangle"), triangle},
        {QStringLiteral("right_triangle"), rightTriangle},
        {QStringLiteral("triangle_30_60_90"), triangle306090},
        {QStringLiteral("triangle_45_45_90"), triangle454590},
        {QStringLiteral("rectangular_solid"), rectangularSolid},
        {QStringLiteral("cylinder"), cylinder},
        {QStringLiteral("sphere"), sphere},
        {QStringLiteral("cone"), cone},
        {QStringLiteral("pyramid"), pyramid},
    };
    const auto found = drawings.find(drawing);
    if (found == drawings.end()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    found->second(painter);
    painter.restore();
}

} // namespace quorlan::sitting
