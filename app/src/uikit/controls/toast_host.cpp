/*
 * Lays the application content out edge to edge and floats one toast card above it, outside the
 * layout. The controller's changed() signal leads to refresh(), which creates, updates or hides
 * the card; place() then computes its geometry, and runs again on each resize.
 */
#include "uikit/controls/toast_host.h"

#include "uikit/controls/toast_card.h"
#include "uikit/controls/toast_controller.h"

#include <QVBoxLayout>
#include <cmath>

namespace quorlan {

ToastHost::ToastHost(ToastController &controller, QWidget *content, const ToastStyle &style,
                     QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , style_(style)
    , content_(content) {
    setObjectName(QStringLiteral("kit.toastHost"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
    connect(&controller_, &ToastController::changed, this, &ToastHost::refresh);
    // Picks up a toast that was already current before the signal was connected.
    refresh();
}

QWidget *ToastHost::card() const {
    // The hidden card object is kept for reuse, so the controller's state decides, not the
    // pointer.
    return controller_.current() ? card_ : nullptr;
}

QString ToastHost::titleFor(ToastTone tone) {
    return tone == ToastTone::error ? QStringLiteral("Error") : QStringLiteral("Notice");
}

int ToastHost::cardWidth() const {
    // With the standard style a host 400 wide gives 368, and one 1000 wide gives 460, capped to
    // 420.
    return static_cast<int>(std::min(style_.widthShare * width(), double(style_.maxWidth)));
}

void ToastHost::refresh() {
    const std::optional<Toast> &toast = controller_.current();
    if (!toast) {
        if (card_ != nullptr)
            card_->hide();
        return;
    }
    if (card_ == nullptr)
        card_ = new ToastCard(*toast, titleFor(toast->tone), style_, this);
    else
        card_->setToast(*toast, titleFor(toast->tone));
    // Geometry is set before showing, since the new text may need another height.
    place();
    card_->show();
    card_->raise();
}

void ToastHost::place() {
    if (card_ == nullptr)
        return;
    const int width = cardWidth();
    const int room = style_.shadowRoom;
    const int outer = width + 2 * room;
    // The widget is wider than the visible card by the shadow room on both sides. For a host 1000
    // wide, card 420, room 10 and inset 16, the widget spans x 554 to 994 and the visible card
    // ends at 984.
    const int height = card_->layout()->totalHeightForWidth(outer);
    // Fixed top; a longer message grows the card downwards.
    card_->setGeometry(this->width() - style_.inset - width - room, style_.inset - room / 2, outer,
                       height);
}

void ToastHost::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    place();
}

} // namespace quorlan
