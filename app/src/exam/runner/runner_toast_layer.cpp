/*
 * Keeps one child widget for each toast, plus one for the banner while it is allowed and set. A
 * change in the list or in the banner permission throws the widgets away and builds new ones from
 * the list's current state; a resize only moves the existing ones. The toasts and the style are
 * held by reference, so both must outlive the layer.
 */
#include "exam/runner/runner_toast_layer.h"

#include "exam/runner/runner_toast_card.h"
#include "exam/runner/runner_toast_list.h"

#include <algorithm>
#include <cmath>

namespace quorlan::sitting {

RunnerToastLayer::RunnerToastLayer(RunnerToasts &toasts, QWidget *parent,
                                   const RunnerToastStyle &style)
    : QWidget(parent)
    , toasts_(toasts)
    , style_(style) {
    setObjectName(QStringLiteral("runner.toasts"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&toasts_, &RunnerToasts::changed, this, &RunnerToastLayer::rebuild);
    // Picks up toasts that were in the list before the layer began listening.
    rebuild();
}

void RunnerToastLayer::setShowBanner(bool show) {
    if (showBanner_ == show)
        return;
    showBanner_ = show;
    rebuild();
}

std::vector<NoticeCard *> RunnerToastLayer::cards() const {
    std::vector<NoticeCard *> shown;
    for (const auto &card : cards_)
        if (card)
            shown.push_back(card.data());
    return shown;
}

void RunnerToastLayer::resizeEvent(QResizeEvent *) {
    place();
}

void RunnerToastLayer::rebuild() {
    for (const auto &card : cards_)
        delete card.data();
    cards_.clear();
    // Deleting the widget also nulls the QPointer, so the checks of banner_ further on fail unless
    // a new banner is made here.
    delete banner_.data();
    if (showBanner_ && toasts_.banner())
        banner_ = new TimerBannerCard(*toasts_.banner(), style_, this);
    for (const RunnerToast &toast : toasts_.toasts())
        cards_.emplace_back(new NoticeCard(toast, style_, this));
    place();
    // Qt doesn't show children added to an already visible parent, so each needs its own call. It
    // comes after place() so that they appear at their final geometry.
    for (const auto &card : cards_)
        card->show();
    if (banner_)
        banner_->show();
}

void RunnerToastLayer::place() {
    const int room = qRound(style_.shadowRoom);
    if (banner_) {
        const QSize card = banner_->cardSize();
        const int width = std::min(
            card.width(), std::max(0, this->width() - 2 * qRound(style_.bannerSideMargin)));
        const int left = (this->width() - width) / 2;
        banner_->setGeometry(left - room, qRound(style_.bannerTop) - room, width + 2 * room,
                             card.height() + 2 * room);
    }
    // With the standard style a layer 1000 wide gives min(420, 920) = 420, and one 400 wide gives
    // 368.
    const int width =
        static_cast<int>(std::floor(std::min(style_.maxWidth, this->width() * style_.widthShare)));
    const int right = this->width() - qRound(style_.edgeMargin);
    int top = qRound(style_.edgeMargin);
    for (const auto &card : cards_) {
        const int height = card->cardHeight(width);
        // The widget is larger than its card by the shadow room on every side. At width 1000 the
        // card spans 560 to 980, so the widget starts at 536 and is 468 wide.
        card->setGeometry(right - width - room, top - room, width + 2 * room, height + 2 * room);
        top += height + qRound(style_.spacing);
    }
}

} // namespace quorlan::sitting
