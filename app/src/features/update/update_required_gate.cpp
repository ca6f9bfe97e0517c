/*
 * Stacks two widgets by hand, without a layout: the application's screens and, above them, a cover
 * that holds the update card. follow() decides from the controller's demand and the home reply's
 * policy whether the cover is up. On the way up it takes a picture of the screens, disables them,
 * places and shows the cover and moves the focus to the card. covering_ remembers the state, so a
 * repeated signal only refreshes the card's inputs.
 */
#include "features/update/update_required_gate.h"

#include "core/http/api_config.h"
#include "features/home/home_controller.h"
#include "features/services/app_services.h"
#include "features/update/update_controller.h"
#include "features/update/update_gate_inputs.h"
#include "features/update/update_gate_style.h"
#include "features/update/update_required_card.h"
#include "uikit/controls/app_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <quorlan_version.h>

namespace quorlan {

// The layer over the screens: their softened picture, the scrim, the card's
// shadow, and the card. It takes every click, so nothing under it reacts.
class UpdateRequiredGate::Cover : public QWidget {
public:
    Cover(const UpdateGateStyle &style, QWidget *parent)
        : QWidget(parent)
        , style_(style) {
        setObjectName(QStringLiteral("update.gate.cover"));
        setAttribute(Qt::WA_NoMousePropagation);
    }

    // Shrinks the picture, and paintEvent stretches it back over the cover, which is what softens
    // it. With a scale of 8, a picture of 1200 by 800 would be kept as 150 by 100. Each side stays
    // at least 1, since a very small picture would otherwise shrink to an empty image.
    void setBehind(const QImage &picture) {
        const QSize small = picture.size() / style_.blurScale;
        behind_ = picture.isNull() ? QImage()
                                   : picture.scaled(small.expandedTo({1, 1}), Qt::IgnoreAspectRatio,
                                                    Qt::SmoothTransformation);
        update();
    }

    // Set after construction, because the card is created with the cover as its parent. While it
    // is null no shadow is painted.
    QWidget *card = nullptr;

protected:
    // Paints from back to front: picture, scrim, shadow. The card is a child widget, so it draws
    // itself above all three.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!behind_.isNull())
            painter.drawImage(QRectF(rect()), behind_);
        painter.fillRect(rect(), QColor::fromRgba(style_.scrim));
        painter.setRenderHint(QPainter::Antialiasing);
        if (card != nullptr)
            BoxShadow::paint(painter, style_.cardShadow, QRectF(card->geometry()),
                             style_.cardRadius);
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }

private:
    const UpdateGateStyle &style_;
    QImage behind_;
};

UpdateRequiredGate::UpdateRequiredGate(AppServices &services, QWidget *child, QWidget *parent)
    : QWidget(parent)
    , services_(services)
    , child_(child) {
    setObjectName(QStringLiteral("update.gate"));
    // Reparenting makes the gate the owner of the screens.
    child_->setParent(this);
    const UpdateGateStyle &style = UpdateGateStyle::standard();
    cover_ = new Cover(style, this);
    // The config and home services may be null here, but update is dereferenced without a test and
    // must be set.
    const std::string version = services_.config != nullptr
                                    ? std::string(services_.config->appVersion())
                                    : std::string(kAppVersion);
    // Created before the gate connects to changed. Qt runs slots in the order they were connected,
    // so the card's own handler comes first and placeCover sees its new height.
    card_ =
        new UpdateRequiredCard(*services_.update, version, services_.openExternal, style, cover_);
    cover_->card = card_;
    cover_->hide();

    connect(services_.update, &UpdateController::requiredChanged, this, [this] { follow(); });
    // The card has followed the change by now; its height may have moved.
    connect(services_.update, &UpdateController::changed, this, [this] {
        if (covering_)
            placeCover();
    });
    if (services_.home != nullptr)
        connect(services_.home, &HomeController::changed, this, [this] { follow(); });
    // Covers at once if a demand already stood before the gate was listening.
    follow();
}

// No inputs means nothing demands an update; the cover then goes down and the screens are enabled
// again.
void UpdateRequiredGate::follow() {
    std::optional<AppPolicy> policy;
    if (services_.home != nullptr && services_.home->home())
        policy = services_.home->home()->app;
    const auto inputs = updateCardInputs(services_.update->required(), policy);
    if (!inputs) {
        if (!covering_)
            return;
        covering_ = false;
        cover_->hide();
        child_->setEnabled(true);
        return;
    }
    // Runs while the cover is up too, so a new message or address reaches the card without a new
    // picture or a jump of the focus.
    card_->setInputs(*inputs);
    if (covering_)
        return;
    covering_ = true;
    // Taken before the screens go inert, so the picture shows them as they were.
    cover_->setBehind(child_->grab().toImage());
    // A disabled subtree takes no focus, no keys and no clicks, and
    // assistive technology reports it as unavailable.
    child_->setEnabled(false);
    placeCover();
    cover_->show();
    cover_->raise();
    card_->primaryButton()->setFocus(Qt::OtherFocusReason);
}

void UpdateRequiredGate::resizeEvent(QResizeEvent *) {
    // The screens take their new size first, so the picture grabbed below matches the resized
    // cover.
    child_->setGeometry(rect());
    if (covering_) {
        cover_->setBehind(child_->grab().toImage());
        placeCover();
    }
}

// The cover fills the gate from its origin, so positions worked out in the gate's coordinates also
// hold for the card inside the cover.
void UpdateRequiredGate::placeCover() {
    cover_->setGeometry(rect());
    const UpdateGateStyle &style = UpdateGateStyle::standard();
    const int margin = style.cardPadding.left();
    // With a maximum of 480 and a margin of 32, a gate 1000 wide gives a card of 480 and one 400
    // wide gives 336. The lower bound of 1 keeps the width positive in a tiny window.
    const int width = std::max(1, std::min(style.cardMaxWidth, this->width() - 2 * margin));
    // Wrapped text makes the height depend on the width, so the width is settled first. The result
    // is then capped at the gate's height.
    const int height =
        card_->hasHeightForWidth() ? card_->heightForWidth(width) : card_->sizeHint().height();
    QRect place(0, 0, width, std::min(height, this->height()));
    place.moveCenter(rect().center());
    card_->setGeometry(place);
}

} // namespace quorlan
