/*
 * Covers its parent with a coloured layer and centres a card on it that shows a countdown and the
 * chances left. The constructor builds the labels empty and setValues() fills them, at the start
 * and on each later change, through the static wording functions. The event handlers take keys and
 * mouse presses for themselves, and each show claims the keyboard focus.
 */
#include "features/midterm/midterm_overlay_warning.h"

#include "features/midterm/midterm_card.h"
#include "features/midterm/midterm_status_card.h"
#include "features/midterm/midterm_status_style.h"
#include "features/midterm/midterm_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace quorlan {

namespace {

// A filled box with round corners behind its child.
class FilledBox : public QWidget {
public:
    FilledBox(QRgb fill, QRgb line, double radius, QWidget *parent = nullptr)
        : QWidget(parent)
        , fill_(fill)
        , line_(line)
        , radius_(radius) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A line of 0 means no outline; opaque black is 0xFF000000 and would still be drawn.
        painter.setPen(line_ ? QPen(QColor::fromRgba(line_), 1) : Qt::NoPen);
        painter.setBrush(QColor::fromRgba(fill_));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    }

private:
    QRgb fill_;
    QRgb line_;
    double radius_;
};

} // namespace

OffscreenWarning::OffscreenWarning(int secondsLeft, int chancesLeft, QWidget *parent)
    : QWidget(parent) {
    namespace text = midterm_status_text;
    using namespace midterm_palette;
    const MidtermStatusStyle &style = MidtermStatusStyle::standard();
    setObjectName(QStringLiteral("midterm.offscreenWarning"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text::kWarningRegion);

    auto *content = new QWidget();
    QVBoxLayout *column =
        buildStatusCardHead(content, LucideIcon{midterm_status_icons::kEyeOff}, BadgeTone::red,
                            text::kWarningTitle, text::kWarningLead);
    column->addSpacing(24);
    auto *panel = new FilledBox(style.warningPanel, style.warningPanelLine, 12);
    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(16, 16, 16, 16);
    panelColumn->setSpacing(0);
    // The three labels start empty because setValues() at the end of the constructor writes them,
    // which keeps the wording in one place.
    seconds_ = new MidtermText(QStringLiteral("warning.seconds"), QString(),
                               midtermText(48, {.colour = style.warningFigure, .weight = 700}),
                               Qt::AlignHCenter);
    unit_ = new MidtermText(QStringLiteral("warning.unit"), QString(),
                            midtermText(14, {.colour = style.warningFigure, .weight = 600}),
                            Qt::AlignHCenter);
    panelColumn->addWidget(seconds_);
    panelColumn->addWidget(unit_);
    column->addWidget(panel);
    column->addSpacing(16);
    auto *pill = new FilledBox(style.pillFill, 0, 14);
    auto *pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(14, 4, 14, 4);
    chances_ = new MidtermText(QStringLiteral("warning.chances"), QString(),
                               midtermText(12, {.colour = style.pillText, .weight = 700}),
                               Qt::AlignHCenter);
    pillRow->addWidget(chances_);
    // The alignment keeps the pill as wide as its words; without it the column would stretch it
    // across the card.
    column->addWidget(pill, 0, Qt::AlignHCenter);

    auto *card = new MidtermCard(content);
    card->setMaximumWidth(style.warningWidth);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(24, 24, 24, 24);
    rows->addStretch(1);
    auto *row = new QHBoxLayout();
    row->addStretch(1);
    // With 100 against 1 on either side, the card takes nearly all the width until it reaches its
    // maximum; beyond that the spare width goes to both sides equally and centres it.
    row->addWidget(card, 100);
    row->addStretch(1);
    rows->addLayout(row);
    rows->addStretch(1);
    // Has to come after all three labels exist, as it writes to each.
    setValues(secondsLeft, chancesLeft);
}

QString OffscreenWarning::unitFor(int secondsLeft) {
    // Negative values count as 0, so -3 and 0 both read "seconds to return" and only 1 takes the
    // singular.
    return (std::max(secondsLeft, 0) == 1 ? QStringLiteral("second") : QStringLiteral("seconds")) +
           QStringLiteral(" to return");
}

QString OffscreenWarning::chancesFor(int chancesLeft) {
    // Zero and negative counts share the fixed sentence; above that, 1 gives "1 chance left" and 3
    // gives "3 chances left".
    if (chancesLeft < 1)
        return midterm_status_text::kNoChances;
    return QString::number(chancesLeft) +
           (chancesLeft == 1 ? QStringLiteral(" chance") : QStringLiteral(" chances")) +
           QStringLiteral(" left");
}

void OffscreenWarning::setValues(int secondsLeft, int chancesLeft) {
    // Clamped the same way as in unitFor(), so the figure and its unit agree.
    seconds_->setText(QString::number(std::max(secondsLeft, 0)));
    unit_->setText(unitFor(secondsLeft));
    chances_->setText(chancesFor(chancesLeft));
}

QString OffscreenWarning::secondsText() const {
    return seconds_->text();
}

QString OffscreenWarning::unitText() const {
    return unit_->text();
}

QString OffscreenWarning::chancesText() const {
    return chances_->text();
}

void OffscreenWarning::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // fromRgba() keeps the colour's alpha, so how much of the exam shows through is decided by the
    // style alone.
    painter.fillRect(rect(), QColor::fromRgba(MidtermStatusStyle::standard().warningScrim));
}

// Every key is answered here, so none reaches the exam underneath.
void OffscreenWarning::keyPressEvent(QKeyEvent *event) {
    event->accept();
}

void OffscreenWarning::keyReleaseEvent(QKeyEvent *event) {
    // Qt offers a release to the parent separately from its press, so it needs accepting too.
    event->accept();
}

// Qt asks this before keyPressEvent() for Tab and Shift+Tab; returning true reports the move as
// done and ends the key here, with the focus unchanged.
bool OffscreenWarning::focusNextPrevChild(bool) {
    return true; // Tab stays on the layer
}

void OffscreenWarning::mousePressEvent(QMouseEvent *event) {
    // An ignored press would travel on to the parent widget; this also stops presses that the
    // card's children leave unhandled.
    event->accept();
}

void OffscreenWarning::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Repeated on each show, since the focus may have gone elsewhere while the layer was hidden.
    // In an inactive window Qt remembers the request and gives the focus once the window is active
    // again.
    setFocus(Qt::OtherFocusReason);
}

} // namespace quorlan
