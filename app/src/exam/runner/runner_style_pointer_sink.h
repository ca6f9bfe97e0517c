#pragma once

#include <QRgb>
#include <QWidget>
#include <functional>

namespace quorlan::sitting {

// The backdrop of an overlay (its scrim): it fills its area with a colour and
// takes every pointer event there, so nothing beneath can be clicked, hovered
// into or scrolled while the overlay is open. A left click runs the tap
// handler when there is one; right clicks and drags are taken and ignored.
// It expands to the space it is given, or wraps its optional child.
class PointerSink : public QWidget {
    Q_OBJECT

public:
    using TapHandler = std::function<void()>;

    PointerSink(TapHandler onTap, QRgb colour, QWidget *child = nullptr, QWidget *parent = nullptr);

    QRgb colour() const { return colour_; }
    void setColour(QRgb colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    TapHandler onTap_;
    QRgb colour_;
    bool leftDown_ = false;
};

} // namespace quorlan::sitting
