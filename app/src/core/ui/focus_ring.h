#pragma once

#include "core/theme/app_palette.h"

#include <QRgb>
#include <QWidget>

namespace quorlan {

// The keyboard-focus ring of a kit control: a 2-pixel border in the brand
// blue at 40 %, lying 4 pixels outside the control on every side, with the
// control's corner radius + 4. It is a sibling drawn above the control, so
// it is not clipped by it, and it ignores the pointer.
class FocusRing : public QWidget {
    Q_OBJECT

public:
    static constexpr double kOutset = 4;
    static constexpr double kWidth = 2;
    static constexpr QRgb kColour = palette::kFocusRing;

    FocusRing(QWidget *target, double radius);

    void setFocused(bool focused);
    void setRadius(double radius);
    bool isFocused() const { return focused_; }
    double radius() const { return radius_; }
    double ringRadius() const { return radius_ + kOutset; }
    // The ring's outer edge in the target's coordinates.
    QRectF ringRect() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QWidget *target_;
    double radius_;
    bool focused_ = false;
};

} // namespace quorlan
