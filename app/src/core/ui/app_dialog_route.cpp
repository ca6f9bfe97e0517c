/*
 * Shows a card as a modal route over a blurred still of what lay behind it. show() finds the
 * outermost navigator, grabs its picture, registers a route that builds the card and waits for the
 * pushed modal. close() pops the nearest navigator above a widget, and a press outside the card
 * takes the same path without a result.
 */
#include "core/ui/app_dialog_route.h"

#include "core/ui/app_modal.h"
#include "core/ui/box_shadow.h"

#include <QMouseEvent>
#include <QPainter>
#include <qn/toolkit/navigator.h>

namespace quorlan {

namespace {
constexpr int kBlurScale = 4; // down and up again: a slight blur
const std::vector<BoxShadow> kCardShadow{{0x330F172A, {0, 12}, 32, -8}};
} // namespace

AppDialogRoute::AppDialogRoute(QWidget *card, QImage behind)
    : card_(card) {
    setObjectName(QStringLiteral("kit.dialogRoute"));
    // The barrier's label: a tap here closes the dialog.
    setAccessibleName(QStringLiteral("Close"));
    // The route becomes the card's Qt parent and deletes it along with itself.
    card_->setParent(this);
    if (!behind.isNull()) {
        // A grab of 1280 by 800 shrinks to 320 by 200, and stretching it back in paintEvent()
        // gives the blur. The lower bound of 1 by 1 keeps a very thin grab from rounding to an
        // empty image.
        const QSize small = behind.size() / kBlurScale;
        behind_ = behind.scaled(small.expandedTo({1, 1}), Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation);
    }
}

QSize AppDialogRoute::sizeHint() const {
    // Fills whatever the navigator's barrier gives it: the whole window.
    return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
}

// The walk goes on to the top instead of stopping at the first match, so the outermost navigator
// wins; null when there is none.
qn::Navigator *AppDialogRoute::rootNavigator(QWidget *context) {
    qn::Navigator *root = nullptr;
    for (QWidget *widget = context; widget != nullptr; widget = widget->parentWidget()) {
        if (auto *navigator = qobject_cast<qn::Navigator *>(widget))
            root = navigator;
    }
    return root;
}

// Unlike rootNavigator(), this stops at the nearest navigator. Without one above the widget
// nothing happens and the result is dropped.
void AppDialogRoute::close(QWidget *inside, QVariant result) {
    for (QWidget *widget = inside; widget != nullptr; widget = widget->parentWidget()) {
        if (auto *navigator = qobject_cast<qn::Navigator *>(widget)) {
            navigator->pop(std::move(result));
            return;
        }
    }
}

// With no navigator above context the answer is an empty QVariant and builder is never called.
QCoro::Task<QVariant> AppDialogRoute::show(QWidget *context, Builder builder) {
    qn::Navigator *navigator = rootNavigator(context);
    if (navigator == nullptr)
        co_return QVariant();
    // Grabbed before the push, so the dialog does not appear in its own backdrop.
    const QImage behind = navigator->grab().toImage();
    navigator->addRoute(kRouteName, [builder = std::move(builder), behind](const QVariant &) {
        return new AppDialogRoute(builder(), behind);
    });
    // The backdrop is drawn by the route itself; the barrier stays clear.
    const QVariant noArguments;
    const qn::ModalOptions clearBarrier{.barrierDismissible = true,
                                        .barrierColor = Qt::transparent};
    co_return co_await navigator->pushModal(kRouteName, noArguments, clearBarrier);
}

void AppDialogRoute::resizeEvent(QResizeEvent *) {
    if (auto *modal = qobject_cast<AppModal *>(card_))
        card_->setGeometry(modal->placeIn(size()));
    else {
        // Any other card gets its size hint, capped to the route, and is centred: 400 by 300 in
        // 1000 by 700 lands at (300, 200).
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
    // The scrim goes over the picture but under the shadow; the card is a child widget and paints
    // itself on top afterwards.
    painter.fillRect(rect(), QColor::fromRgba(kScrim));
    painter.setRenderHint(QPainter::Antialiasing);
    BoxShadow::paint(painter, kCardShadow, QRectF(card_->geometry()), AppModal::kRadius);
}

void AppDialogRoute::mousePressEvent(QMouseEvent *event) {
    // Accepted for presses on the card too, so they do not travel on to the widgets behind.
    event->accept();
    if (!card_->geometry().contains(event->position().toPoint()))
        close(this);
}

} // namespace quorlan
