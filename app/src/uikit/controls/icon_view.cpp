/*
 * Paints one icon centred on a fixed square and leaves the mouse to whatever lies beneath.
 */
#include "uikit/controls/icon_view.h"

#include <QPainter>
#include <cmath>

namespace quorlan {

IconView::IconView(LucideIcon icon, double size, QRgb colour, QWidget *parent)
    : QWidget(parent)
    , icon_(icon)
    , size_(size)
    , colour_(colour) {
    // Rounded up so that a fractional icon size still fits: 17.92 takes a square of 18.
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    icon_.paint(painter, QRectF(rect()), size_, colour_);
}

} // namespace quorlan
