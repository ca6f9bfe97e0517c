/*
 * Paints a flat light background with the product name centred on it, straight from the paint
 * event, with no child widgets, layout or theme lookup.
 */
#include "app/first_screen.h"

#include <QPainter>

namespace quorlan {

FirstScreen::FirstScreen(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("app.firstScreen"));
}

void FirstScreen::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xFFF7F8FA));
    QFont font = painter.font();
    font.setPixelSize(28);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(QColor(0xFF1B2433));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Quorlan"));
}

} // namespace quorlan
