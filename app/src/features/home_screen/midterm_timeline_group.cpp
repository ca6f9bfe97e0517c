/*
 * Lays out a heading over a column of row cards and paints the line and dots that join them. The
 * constructor builds an empty group with a count of 0; setRows() fills it and reuses cards whose
 * rows are unchanged, while setOffline() and setNow() pass their value on to the cards held. The
 * line is no widget: paintEvent() works it out from where the layout has put the heading and the
 * cards.
 */
#include "features/home_screen/midterm_timeline_group.h"

#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace quorlan {
namespace {

// A filled circle of one colour.
class Dot : public QWidget {
public:
    Dot(double diameter, QRgb colour, QWidget *parent = nullptr)
        : QWidget(parent)
        , colour_(colour) {
        // Rounded up, so a diameter of 10.5 gives a side of 11. The circle fills the whole square
        // and is therefore drawn at the rounded size.
        const int side = static_cast<int>(std::ceil(diameter));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colour_));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QRgb colour_;
};

} // namespace

MidtermTimelineGroup::MidtermTimelineGroup(MidtermCardKind kind, const QString &title,
                                           MidtermRowCard::Actions actions,
                                           const MidtermSectionStyle &style, QWidget *parent)
    : QWidget(parent)
    , style_(style)
    , kind_(kind)
    , actions_(std::move(actions)) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(style_.headingGap);

    heading_ = new QWidget;
    heading_->setObjectName(QStringLiteral("midterms.group.heading"));
    auto *headingRow = new QHBoxLayout(heading_);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(0);
    // The dot sits on the timeline and the title lines up with the cards.
    auto *dot = new Dot(style_.headingDot, style_.of(kind_).colour);
    // Centres the dot in whole pixels: a gutter of 28 and a dot of 10 give 9 before it and 28 - 9
    // - 10 = 9 after it. The second space takes the odd pixel if there is one, so the title starts
    // exactly at the gutter's edge, where the card column's left margin ends.
    const int lead = (style_.gutter - dot->width()) / 2;
    headingRow->addSpacing(lead);
    headingRow->addWidget(dot, 0, Qt::AlignVCenter);
    headingRow->addSpacing(style_.gutter - lead - dot->width());
    title_ = new StyledLabel(title, AppText::heading());
    headingRow->addWidget(title_);
    headingRow->addSpacing(style_.headingCountGap);
    count_ = new StyledLabel(QStringLiteral("0"), AppText::scoreSuffix());
    count_->setObjectName(QStringLiteral("midterms.group.count"));
    headingRow->addWidget(count_, 0, Qt::AlignVCenter);
    headingRow->addStretch(1);
    outer->addWidget(heading_);

    cardColumn_ = new QVBoxLayout;
    cardColumn_->setContentsMargins(style_.gutter, 0, 0, 0);
    cardColumn_->setSpacing(style_.cardGap);
    outer->addLayout(cardColumn_);
}

void MidtermTimelineGroup::setRows(const std::vector<MidtermRow> &rows, bool offline, Instant now) {
    std::vector<MidtermRowCard *> kept;
    kept.reserve(rows.size());
    for (const MidtermRow &row : rows) {
        // A matched card's slot is set to null, so a card is taken once at most: of two equal rows
        // the second needs a card of its own. The null test keeps later searches off the taken
        // slots.
        auto same = std::find_if(cards_.begin(), cards_.end(),
                                 [&](MidtermRowCard *card) { return card && card->row() == row; });
        if (same != cards_.end()) {
            kept.push_back(*same);
            *same = nullptr;
            kept.back()->setOffline(offline);
            kept.back()->setNow(now);
        } else {
            kept.push_back(new MidtermRowCard(row, kind_, offline, now, actions_, style_));
        }
    }
    // A changed row's old card may be the one whose button is being handled
    // right now, so it goes on the next turn.
    for (MidtermRowCard *gone : cards_) {
        if (!gone)
            continue;
        // Deletion waits for the event loop, so the card leaves the layout and is hidden now;
        // otherwise it would go on taking up room.
        cardColumn_->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // Working from the front, the places before i already hold their final cards. Inserting a
        // card that the layout already has moves it, so kept cards are reordered and new ones also
        // get their parent here.
        cardColumn_->insertWidget(static_cast<int>(i), kept[i]);
        kept[i]->show();
    }
    cards_ = std::move(kept);

    const QString count = QString::number(cards_.size());
    count_->setText(count);
    heading_->setAccessibleName(title_->text() + QStringLiteral(", ") + count);
    // The line and dots belong to this widget's own painting, so a new set of cards needs a
    // repaint even if the size stays the same.
    update();
}

void MidtermTimelineGroup::setOffline(bool offline) {
    for (MidtermRowCard *card : cards_)
        card->setOffline(offline);
}

void MidtermTimelineGroup::setNow(Instant now) {
    for (MidtermRowCard *card : cards_)
        card->setNow(now);
}

void MidtermTimelineGroup::paintEvent(QPaintEvent *) {
    if (cards_.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The centre of the heading's dot: (28 - 10) / 2 + 10 / 2 = 14 with the standard style.
    const double x = (style_.gutter - std::ceil(style_.headingDot)) / 2 + style_.headingDot / 2;
    auto dotY = [this](MidtermRowCard *card) {
        return static_cast<double>(card->mapTo(this, QPoint(0, card->tileCentreY())).y());
    };
    // The line runs from the heading's dot down to the last card's dot.
    const double top = heading_->geometry().center().y();
    painter.setPen(QPen(QColor::fromRgba(style_.line), style_.lineWidth));
    painter.drawLine(QPointF(x, top), QPointF(x, dotY(cards_.back())));

    const QRgb colour = style_.of(kind_).colour;
    const double outer = style_.cardDot / 2 + style_.cardDotRing;
    // Painted after the line and ring first, so the ring, of radius 10 / 2 + 3 = 8, interrupts the
    // line around a dot of radius 5.
    for (MidtermRowCard *card : cards_) {
        const QPointF centre(x, dotY(card));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(style_.cardDotRingColour));
        painter.drawEllipse(centre, outer, outer);
        painter.setBrush(QColor::fromRgba(colour));
        painter.drawEllipse(centre, style_.cardDot / 2, style_.cardDot / 2);
    }
}

} // namespace quorlan
