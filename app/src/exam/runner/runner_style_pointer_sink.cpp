/*
 * Fills its rectangle with one colour and accepts the mouse and wheel events it gets, which stops
 * Qt from offering them to the parent widget. A tap is a left press followed by a left release
 * inside the rectangle: the press sets leftDown_, the release consumes it and then calls the
 * handler, if there is one.
 */
#include "exam/runner/runner_style_pointer_sink.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace quorlan::sitting {

PointerSink::PointerSink(TapHandler onTap, QRgb colour, QWidget *child, QWidget *parent)
    : QWidget(parent)
    , onTap_(std::move(onTap))
    , colour_(colour) {
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (child) {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(child);
    }
}

void PointerSink::setColour(QRgb colour) {
    if (colour_ == colour)
        return;
    colour_ = colour;
    update();
}

void PointerSink::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(colour_));
}

void PointerSink::mousePressEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() == Qt::LeftButton)
        leftDown_ = true;
}

void PointerSink::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // Qt keeps sending the mouse to the pressed widget, so a release dragged outside still arrives
    // here and fails the contains() test.
    const bool tapped = leftDown_ && rect().contains(event->position().toPoint());
    leftDown_ = false;
    if (tapped && onTap_)
        onTap_();
}

void PointerSink::mouseMoveEvent(QMouseEvent *event) {
    event->accept();
}

// Qt reports the second press of a quick pair as a double click; handled as a press, it lets the
// second release tap too.
void PointerSink::mouseDoubleClickEvent(QMouseEvent *event) {
    mousePressEvent(event);
}

void PointerSink::wheelEvent(QWheelEvent *event) {
    event->accept();
}

} // namespace quorlan::sitting
