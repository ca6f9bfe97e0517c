/*
 * Shows a card above the whole window and hands back the value it is closed with. Showing grabs a
 * picture of the outermost navigator, builds the card, pushes a route holding both and waits.
 * Closing walks up from a widget to the nearest navigator and pops it, which ends the wait. The
 * route itself paints the backdrop and the card's shadow, while the card is a child widget drawn
 * on top.
 */
#include "uikit/controls/app_dialog_route.h"

#include "uikit/controls/app_modal.h"
#include "uikit/controls/box_shadow.h"

#include <QMouseEvent>
#include <QPainter>
#include <qn/toolkit/navigator.h>

namespace quorlan {

AppDialogRoute::AppDialogRoute(QWidget *card, QImage behind)
    : card_(card) {
    setObjectName(QStringLiteral("kit.dialogRoute"));
    // The barrier's label: a tap here closes the dialog.
    setAccessibleName(QStringLiteral("Close"));
    // Qt now deletes the card together with the route.
    card_->setParent(this);
    if (!behind.isNull()) {
        // The blur comes from shrinking the picture here and stretching it back in paintEvent. A
        // scale of 8, for example, would turn 1280 x 720 into 160 x 90.
        const QSize small = behind.size() / ModalStyle::standard().backdropBlurScale;
        // Keeps each side at 1 or more, as scaling to an empty size would give a null image and no
        // backdrop.
        behind_ = behind.scaled(small.expandedTo({1, 1}), Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation);
    }
}

QSize AppDialogRoute::sizeHint() const {
    // Fills whatever the navigator's barrier gives it: the whole window.
    return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
}

qn::Navigator *AppDialogRoute::rootNavigator(QWidget *context) {
    qn::Navigator *root = nullptr;
    for (QWidget *widget = context; widget != nullptr; widget = widget->parentWidget()) {
        if (auto *navigator = qobject_cast<qn::Navigator *>(widget))
            root = navigator;
    }
    return root;
}

void AppDialogRoute::close(QWidget *inside, QVariant result) {
    for (QWidget *widget = inside; widget != nullptr; widget = widget->parentWidget()) {
        if (auto *navigator = qobject_cast<qn::Navigator *>(widget)) {
            navigator->pop(std::move(result));
            // Stops at the nearest navigator; result has been moved from and must not be popped
            // again.
            return;
        }
    }
}

QCoro::Task<QVariant> AppDialogRoute::show(QWidget *context, Builder builder) {
    qn::Navigator *navigator = rootNavigator(context);
    if (navigator == nullptr)
        co_return QVariant();
    // What the window shows now, before the card exists.
    const QImage behind = navigator->grab().toImage();
    // The builder runs only once a navigator is found and the picture is taken, so the new card
    // cannot appear in its own backdrop.
    auto *route = new AppDialogRoute(builder(), behind);
    // The backdrop is drawn by the route itself; the barrier stays clear.
    const qn::ModalOptions options{.barrierDismissible = true, .barrierColor = Qt::transparent};
    QCoro::Task<QVariant> closed = navigator->pushModal(route, options);
    co_return co_await std::move(closed);
}

void AppDialogRoute::resizeEvent(QResizeEvent *) {
    if (auto *modal = qobject_cast<AppModal *>(card_))
        card_->setGeometry(modal->placeIn(size()));
    else {
        // A card that is not an AppModal gets its size hint, cut down to the route's size, and is
        // centred.
        QRect place(QPoint(), card_->sizeHint().boundedTo(size()));
        place.moveCenter(rect().center());
        card_->setGeometry(place);
    }
}

void AppDialogRoute::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!behind_.isNull())
        painter.drawImage(QRectF(rect()), behind_);
    const ModalStyle &style = ModalStyle::standard();
    // The scrim goes over the picture and under the shadow, so this order matters.
    painter.fillRect(rect(), QColor::fromRgba(style.scrim));
    painter.setRenderHint(QPainter::Antialiasing);
    BoxShadow::paint(painter, style.cardShadow, QRectF(card_->geometry()), style.radius);
}

void AppDialogRoute::mousePressEvent(QMouseEvent *event) {
    event->accept();
    // Presses that the card's widgets ignore travel up to this handler too, so the position
    // decides whether to close.
    if (!card_->geometry().contains(event->position().toPoint()))
        close(this);
}

} // namespace quorlan
