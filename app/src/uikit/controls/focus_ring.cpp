/*
 * Keeps an overlay lined up with a target widget and shows it while the target is both focused and
 * visible. The ring watches the target through an event filter; those events and setFocused all
 * lead to follow, which alone sets the geometry, stacking and visibility. paintEvent then only has
 * to fill the ring's own rectangle.
 */
#include "uikit/controls/focus_ring.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace quorlan {

// The target must not be null. While it has no parent the ring is a child of the target itself,
// and a later ParentChange moves it out to become a sibling.
FocusRing::FocusRing(QWidget *target, double radius, const FocusRingStyle &style)
    : QWidget(target->parentWidget() != nullptr ? target->parentWidget() : target)
    , target_(target)
    , style_(style)
    , radius_(radius) {
    setObjectName(target->objectName() + QStringLiteral(".focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    target_->installEventFilter(this);
    follow();
}

void FocusRing::setFocused(bool focused) {
    if (focused_ == focused)
        return;
    focused_ = focused;
    follow();
}

void FocusRing::setRadius(double radius) {
    radius_ = radius;
    update();
}

QRectF FocusRing::ringRect() const {
    const double outset = style_.outset;
    return QRectF(target_->rect()).adjusted(-outset, -outset, outset, outset);
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event) {
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::ParentChange:
            // setParent hides a widget, so follow has to run afterwards to bring a visible ring
            // back.
            if (target_->parentWidget() != nullptr && parentWidget() != target_->parentWidget())
                setParent(target_->parentWidget());
            follow();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        // Raising the target would put it above the ring, so follow raises the ring again.
        case QEvent::ZOrderChange:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::follow() {
    const int outset = static_cast<int>(std::ceil(style_.outset));
    QRect area = target_->rect().adjusted(-outset, -outset, outset, outset);
    // A sibling is placed in the shared parent's coordinates, a child in the target's own. With
    // outset 4, a 100 by 40 target at (10, 10) gets a ring at (6, 6) of 108 by 48.
    if (parentWidget() != target_)
        area.translate(target_->pos());
    setGeometry(area);
    const bool show = focused_ && target_->isVisible();
    if (show) {
        raise();
        setVisible(true);
    } else {
        setVisible(false);
    }
}

void FocusRing::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor::fromRgba(style_.colour), style_.width);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The border lies inside the ring's outer edge.
    const double half = style_.width / 2;
    // A pen is centred on its path, so the path moves in by half the width and the radius shrinks
    // to match: control radius 8, outset 4 and width 2 give 12 - 1 = 11.
    const QRectF outer{QPointF(), QSizeF(size())};
    const QRectF ring = outer.adjusted(half, half, -half, -half);
    painter.drawRoundedRect(ring, ringRadius() - half, ringRadius() - half);
}

} // namespace quorlan
