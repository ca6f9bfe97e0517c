/*
 * Centres a card in a scrollable page and limits its width. The card sits in body_, body_ in the
 * scroll area, and that in a MidtermPage filling the frame. Resizing the window resizes body_,
 * whose event the frame filters to let fitCard() set the card's width anew.
 */
#include "features/midterm/midterm_frame.h"

#include "features/midterm/midterm_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace quorlan {
namespace {

constexpr int kVerticalGap = 32;
constexpr int kSideGap = 24;

} // namespace

MidtermFrame::MidtermFrame(QWidget *content, int maxWidth, bool showStrip,
                           const MidtermCardStyle &cardStyle, QWidget *parent)
    : QWidget(parent)
    , maxWidth_(maxWidth) {
    scroll_ = new QScrollArea();
    scroll_->setObjectName(QStringLiteral("midterm.frame.scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Makes body_ follow the viewport's width, which produces the resize events that fitCard()
    // depends on.
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setAutoFillBackground(false);

    body_ = new QWidget();
    body_->setAutoFillBackground(false);
    card_ = new MidtermCard(content, cardStyle, body_);
    card_->setObjectName(QStringLiteral("midterm.frame.card"));
    auto *column = new QVBoxLayout(body_);
    column->setContentsMargins(kSideGap, kVerticalGap, kSideGap, kVerticalGap);
    column->setSpacing(0);
    // The stretches above and below centre a short card; a tall one uses up their space and
    // scrolls.
    column->addStretch(1);
    auto *row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(card_);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    scroll_->setWidget(body_);
    // The scroll area fills its widget with the window colour; the page
    // underneath is the white one.
    body_->setAutoFillBackground(false);
    body_->installEventFilter(this);

    page_ = new MidtermPage(scroll_, showStrip, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);
}

bool MidtermFrame::eventFilter(QObject *watched, QEvent *event) {
    if (watched == body_ && event->type() == QEvent::Resize)
        fitCard();
    // The event is passed on, not swallowed, so body_ still lays out its children.
    return QWidget::eventFilter(watched, event);
}

void MidtermFrame::fitCard() {
    // The card's shadows lie outside its box, inside the widget.
    const int shadows = static_cast<int>(card_->width() - card_->cardRect().width());
    const int room = std::max(0, body_->width() - 2 * kSideGap);
    const int width = std::min(room, maxWidth_ + shadows);
    // Skipping an unchanged width avoids needless layout passes.
    if (card_->width() != width)
        card_->setFixedWidth(width);
}

} // namespace quorlan
