/*
 * Shows a border style as a small fixed-size sample. The marks are built as one path by a static
 * method that depends on its arguments alone, and painting fills that path with the current
 * colour. Changing the colour or style repaints only when the value differs. The look is held by
 * reference and must outlive the widget.
 */
#include "exam/runner/runner_style_css_line.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quorlan::sitting {

CssLine::CssLine(QRgb colour, CssBorderStyle style, QWidget *parent, const CssLineStyle &look)
    : QWidget(parent)
    , look_(look)
    , colour_(colour)
    , style_(style) {
    setFixedSize(look_.size.toSize());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CssLine::setColour(QRgb colour) {
    if (colour_ == colour)
        return;
    colour_ = colour;
    update();
}

void CssLine::setBorderStyle(CssBorderStyle style) {
    if (style_ == style)
        return;
    style_ = style;
    update();
}

QPainterPath CssLine::marks(CssBorderStyle style, QSizeF size, const CssLineStyle &look) {
    const double width = size.width();
    const double height = size.height();
    QPainterPath path;
    switch (style) {
    case CssBorderStyle::solid:
        path.addRect(QRectF(QPointF(0, 0), size));
        break;
    case CssBorderStyle::dashed: {
        // Each dash needs its length plus one gap, except the last, which needs no gap; adding a
        // gap to the width evens that out. With dash and gap 6, a width of 16 gives 22 / 12, so 1
        // dash, and a width of 20 gives 2.
        const int fitting =
            static_cast<int>(std::floor((width + look.minimumGap) / (look.dash + look.minimumGap)));
        const int count = std::max(fitting, 1);
        // Two or more dashes spread so that the last one ends at the edge.
        const double pitch =
            look.dash + (fitting < 2 ? 0 : (width - look.dash * count) / (count - 1));
        for (int i = 0; i < count; ++i)
            path.addRect(QRectF(i * pitch, 0, look.dash, height));
        break;
    }
    case CssBorderStyle::dotted:
        // A hundredth of slack keeps a dot that just touches the edge.
        for (double x = look.firstDotX; x <= width - look.dotRadius + 0.01; x += look.dotPitch)
            path.addEllipse(QPointF(x, height / 2), look.dotRadius, look.dotRadius);
        break;
    }
    return path;
}

void CssLine::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(marks(style_, QSizeF(size()), look_), QColor::fromRgba(colour_));
}

} // namespace quorlan::sitting
