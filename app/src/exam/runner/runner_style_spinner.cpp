/*
 * Draws a ring whose arc is turned by the current value of an endlessly looping 0-to-1 animation.
 * Showing the widget starts the animation and hiding it stops it; each new value requests a
 * repaint, and paintEvent() hands that value to the static paint(), which needs no widget of its
 * own.
 */
#include "exam/runner/runner_style_spinner.h"

#include <QPainter>

namespace quorlan::sitting {

BorderSpinner::BorderSpinner(const RunnerSpinnerStyle &style, QWidget *parent)
    : QWidget(parent)
    , style_(style) {
    setFixedSize(style_.size, style_.size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    animation_.setDuration(style_.periodMs);
    animation_.setLoopCount(-1);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void BorderSpinner::setStyle(const RunnerSpinnerStyle &style) {
    style_ = style;
    setFixedSize(style_.size, style_.size);
    animation_.setDuration(style_.periodMs);
    update();
}

double BorderSpinner::turn() const {
    return animation_.currentValue().toDouble();
}

void BorderSpinner::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    animation_.start();
}

void BorderSpinner::hideEvent(QHideEvent *event) {
    animation_.stop();
    QWidget::hideEvent(event);
}

void BorderSpinner::paint(QPainter &painter, const QRectF &box, const RunnerSpinnerStyle &style,
                          double turn) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the ring is inset by half the stroke: a box of 40 with a
    // stroke of 4 gives a path from 2 to 38, whose outer edge just meets the box.
    const double half = style.stroke / 2;
    const QRectF ring = box.adjusted(half, half, -half, -half);
    QPen pen(QColor::fromRgba(style.track), style.stroke, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    // Moving the origin to the centre and back makes the arc turn in place; a turn of 0.25 rotates
    // it 90 degrees clockwise.
    painter.translate(box.center());
    painter.rotate(turn * 360);
    painter.translate(-box.center());
    // With the default angles the arc starts at 2160 sixteenths, the upper left, and spans -1440,
    // ending at the upper right.
    pen.setColor(QColor::fromRgba(style.arc));
    painter.setPen(pen);
    // Qt counts arcs anticlockwise in sixteenths of a degree; the style
    // counts clockwise on screen.
    painter.drawArc(ring, qRound(-style.arcStartDegrees * 16), qRound(-style.arcSweepDegrees * 16));
    painter.restore();
}

void BorderSpinner::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), style_, turn());
}

} // namespace quorlan::sitting
