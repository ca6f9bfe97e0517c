#include "uikit/controls/toast_host.h"

#include "uikit/controls/toast_card.h"
#include "uikit/controls/toast_controller.h"

#include <QVBoxLayout>
#include <cmath>

namespace quorlan {

ToastHost::ToastHost(ToastController &controller, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , content_(content) {
    setObjectName(QStringLiteral("kit.toastHost"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
    connect(&controller_, &ToastController::changed, this, &ToastHost::refresh);
    refresh();
}

QWidget *ToastHost::card() const {
    return card_.data();
}

QString ToastHost::titleFor(ToastTone tone) {
    return tone == ToastTone::error ? QStringLiteral("Error") : QStringLiteral("Notice");
}

int ToastHost::cardWidth() const {
    return static_cast<int>(std::min(kWidthShare * width(), double(kMaxCardWidth)));
}

void ToastHost::refresh() {
    delete card_.data();
    const std::optional<Toast> &toast = controller_.current();
    if (!toast)
        return;
    card_ = new ToastCard(*toast, titleFor(toast->tone), this);
    place();
    card_->show();
    card_->raise();
}

void ToastHost::place() {
    if (card_.isNull())
        return;
    const int width = cardWidth();
    const int outer = width + 2 * ToastCard::kShadowRoom;
    const int height = card_->layout()->totalHeightForWidth(outer);
    // Fixed top; a longer message grows the card downwards.
    card_->setGeometry(this->width() - kInset - width - ToastCard::kShadowRoom,
                       kInset - ToastCard::kShadowRoom / 2, outer, height);
}

void ToastHost::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    place();
}

} // namespace quorlan
