/*
 * Paints a stored icon on each paint event, in a square widget of fixed size.
 */
#include "features/midterm/midterm_status_glyph.h"

#include <QPainter>

namespace quorlan {

MidtermStatusGlyph::MidtermStatusGlyph(LucideIcon icon, int size, QRgb colour, QWidget *parent)
    : QWidget(parent)
    , icon_(icon)
    , size_(size)
    , colour_(colour) {
    setFixedSize(size, size);
    // Without this, a click on the glyph would land here instead of on the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MidtermStatusGlyph::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    icon_.paint(painter, QRectF(rect()), size_, colour_);
}

} // namespace quorlan
