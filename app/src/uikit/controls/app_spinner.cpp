/*
 * Turns an open arc by animating an angle and repainting at each change. The animation runs from
 * the show event to the hide event, so a hidden spinner causes no repaints.
 */
#include "uikit/controls/app_spinner.h"

#include <QPainter>
#include <cmath>

namespace quorlan {

AppSpinner::AppSpinner(double size, QRgb colour, QWidget *parent, const SpinnerStyle &style)
    : QWidget(parent)
    , style_(style)
    , size_(size)
    , colour_(colour) {
    setObjectName(QStringLiteral("kit.spinner"));
    // Clicks pass through to whatever lies beneath the spinner.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
    // A pure visual: the turn is driven by the animation clock, never by
    // anything the application waits on.
    turn_.setStartValue(0.0);
    // 0 and 360 degrees draw the same picture, so the endless loop has no visible jump.
    turn_.setEndValue(360.0);
    turn_.setDuration(static_cast<int>(style_.turn.count()));
    turn_.setLoopCount(-1);
    connect(&turn_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void AppSpinner::setColour(QRgb colour) {
    colour_ = colour;
    update();
}

void AppSpinner::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    turn_.start();
}

void AppSpinner::hideEvent(QHideEvent *event) {
    turn_.stop();
    QWidget::hideEvent(event);
}

void AppSpinner::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double stroke = style_.stroke;
    QPen pen(QColor::fromRgba(colour_), stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const double half = stroke / 2;
    // Inset by half the stroke so the arc's outer edge stays inside: size 20 with stroke 2 gives a
    // box from 1 to 19.
    const QRectF box(half, half, size_ - stroke, size_ - stroke);
    // Qt counts positive angles anticlockwise from three o'clock, so the minus sign makes the turn
    // clockwise: 90 degrees becomes -1440, at six o'clock.
    const int start = static_cast<int>(-turn_.currentValue().toDouble() * 16);
    // Qt measures arcs in sixteenths of a degree.
    painter.drawArc(box, start, style_.sweepDegrees * 16);
}

} // namespace quorlan
