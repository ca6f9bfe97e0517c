/*
 * Splits a strip into coloured segments and fills them one by one. The computing and painting
 * steps are static, so the strip can also be drawn with another widget's painter, without an
 * instance. An instance keeps a reference to its style, which must outlive it.
 */
#include "exam/runner/runner_style_color_rule.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quorlan::sitting {

ZuvColorRule::ZuvColorRule(QWidget *parent, const ColorRuleStyle &style)
    : QWidget(parent)
    , style_(style) {
    setFixedHeight(static_cast<int>(std::ceil(style_.height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName({});
}

std::vector<ZuvColorRule::Segment> ZuvColorRule::segments(double width,
                                                          const ColorRuleStyle &style) {
    std::vector<Segment> result;
    std::size_t index = 0;
    // The style needs a pitch above zero, or the loop would not end, and at least one colour for
    // the remainder. A width of 0 gives no segments; a width of 30 with segments of 48 gives one,
    // cut to 30.
    for (double x = 0; x < width; x += style.pitch(), ++index) {
        const double right = std::min(x + style.segment, width);
        result.push_back({QRectF(QPointF(x, 0), QPointF(right, style.height)),
                          style.colours[index % style.colours.size()]});
    }
    return result;
}

void ZuvColorRule::paint(QPainter &painter, const QRectF &box, const ColorRuleStyle &style) {
    // The caller's painter gets its render hint and origin back afterwards.
    painter.save();
    // Crisp segment edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(box.topLeft());
    for (const Segment &segment : segments(box.width(), style))
        painter.fillRect(segment.rect, QColor::fromRgba(segment.colour));
    painter.restore();
}

void ZuvColorRule::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), style_);
}

} // namespace quorlan::sitting
