#pragma once

#include "uikit/controls/focus_ring_style.h"

#include <QRgb>
#include <QWidget>

namespace quorlan {

// The keyboard-focus ring of a kit control, drawn as its style says around
// the control's corner radius. It is a sibling drawn above the control, so
// it is not clipped by it, and it ignores the pointer. Pressable owns one
// for every control.
class FocusRing : public QWidget {
    Q_OBJECT

public:
    FocusRing(QWidget *target, double radius,
              const FocusRingStyle &style = FocusRingStyle::standard());

    void setFocused(bool focused);
    void setRadius(double radius);
    bool isFocused() const { return focused_; }
    double radius() const { return radius_; }
    double ringRadius() const { return radius_ + style_.outset; }
    const FocusRingStyle &style() const { return style_; }
    // The ring's outer edge in the target's coordinates.
    QRectF ringRect() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QWidget *target_;
    const FocusRingStyle &style_;
    double radius_;
    bool focused_ = false;
};

} // namespace quorlan
