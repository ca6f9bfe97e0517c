/*
 * Builds a backdrop that fills the widget, with a centred card in a scroll area holding a badge,
 * texts, a countdown panel and the return button. It runs no timer: the owner passes each count to
 * setSecondsLeft, which shows or hides the panel and announces the new line. Showing the warning
 * moves the focus to the button, and Tab then circles among the card's controls. Keys that no
 * control accepts end here instead of travelling on to the parent.
 */
#include "exam/runner/fullscreen_warning.h"

#include "exam/runner/fullscreen_warning_button.h"
#include "exam/runner/fullscreen_warning_style.h"
#include "exam/runner/runner_icons_painter.h"
#include "exam/runner/runner_style_pointer_sink.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorlan::sitting {
namespace {

// A rounded box in one fill, with an optional hairline; it swallows every
// key that reaches it, so nothing behind the warning hears one.
class RoundedBox : public QWidget {
public:
    // Without a border value the box is drawn with no outline at all.
    RoundedBox(QRgb fill, std::optional<QRgb> border, double radius, QWidget *parent)
        : QWidget(parent)
        , fill_(fill)
        , border_(border)
        , radius_(radius) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromRgba(fill_));
        if (border_)
            painter.setPen(QPen(QColor::fromRgba(*border_), 1));
        else
            painter.setPen(Qt::NoPen);
        // The half pixel inset centres the 1 px border on the outermost pixels; drawn on the bare
        // rectangle, half of it would be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    }
    // QWidget's own handler ignores a key, which would send it on to the parent.
    void keyPressEvent(QKeyEvent *event) override { event->accept(); }

private:
    QRgb fill_;
    std::optional<QRgb> border_;
    double radius_;
};

// The round badge with the maximize glyph at the card's top.
class MaximizeBadge : public QWidget {
public:
    MaximizeBadge(const FullscreenWarningStyle &style, QWidget *parent)
        : QWidget(parent)
        , style_(style) {
        setFixedSize(style.badgeSize, style.badgeSize);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(style_.badge));
        painter.drawEllipse(QRectF(rect()));
        // Half the difference goes on each side: a 56 px badge with a 28 px glyph would get an
        // inset of 14.
        const double inset = (style_.badgeSize - style_.badgeGlyph) / 2.0;
        LucidePainter(lucide::kMaximize, style_.badgeGlyphColour)
            .paint(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }

private:
    const FullscreenWarningStyle &style_;
};

// Makes a wrapped, centred text that cannot be selected; the key becomes its object name and the
// parent owns it.
QLabel *textLabel(const QString &key, const QString &text, const RunnerTextStyle &style,
                  QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(key);
    label->setFont(style.font());
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // The font carries no colour, so it is set in the palette, on the role QLabel draws its text
    // with.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(style.colour));
    label->setPalette(palette);
    return label;
}

} // namespace

// Delegates with the shared standard style, so there is one place that builds the widgets.
FullscreenWarning::FullscreenWarning(ReturnHandler onReturn, std::optional<int> secondsLeft,
                                     QWidget *parent)
    : FullscreenWarning(std::move(onReturn), secondsLeft, FullscreenWarningStyle::standard(),
                        parent) {}

FullscreenWarning::FullscreenWarning(ReturnHandler onReturn, std::optional<int> secondsLeft,
                                     const FullscreenWarningStyle &style, QWidget *parent)
    : QWidget(parent)
    , style_(style)
    , secondsLeft_(secondsLeft) {
    setObjectName(QStringLiteral("fullscreenWarning"));
    setAccessibleName(fullscreen_warning_text::kAccessibleLabel);
    setFocusPolicy(Qt::NoFocus);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // Lets the page grow to the size of the viewport, which gives the stretches room to centre the
    // card; when the window is too low for the card, the page scrolls instead.
    scroll->setWidgetResizable(true);
    // Only the backdrop paints behind the card; the scroll bar keeps its look.
    scroll->viewport()->setAutoFillBackground(false);
    // The page is never scrolled sideways; the labels wrap when the width shrinks.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(style.sideMargin, style.sideMargin, style.sideMargin,
                                   style.sideMargin);
    // Shares the spare height with the stretch added after the row, which centres the card
    // vertically.
    pageLayout->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);

    auto *card = new RoundedBox(style.card, std::nullopt, style.cardRadius, page);
    card->setObjectName(QStringLiteral("fullscreenWarning.card"));
    card->setMaximumWidth(style.cardMaxWidth);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card_ = card;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(style.cardPadding, style.cardPadding, style.cardPadding,
                               style.cardPadding);
    // No common gap, because the distances differ; each is added separately, and the one under the
    // countdown belongs to its block.
    column->setSpacing(0);
    column->addWidget(new MaximizeBadge(style, card), 0, Qt::AlignHCenter);
    column->addSpacing(style.afterBadge);
    column->addWidget(textLabel(QStringLiteral("fullscreenWarning.title"),
                                fullscreen_warning_text::kTitle, style.title, card));
    column->addSpacing(style.afterTitle);
    column->addWidget(textLabel(QStringLiteral("fullscreenWarning.body"),
                                fullscreen_warning_text::kBody, style.body, card));
    column->addSpacing(style.afterBody);

    // The panel and the gap under it come and go together.
    auto *block = new QWidget(card);
    countdownBlock_ = block;
    auto *blockLayout = new QVBoxLayout(block);
    blockLayout->setContentsMargins(0, 0, 0, style.afterCountdown);
    auto *countdown =
        new RoundedBox(style.countdownFill, style.countdownBorder, style.countdownRadius, block);
    countdown->setObjectName(QStringLiteral("fullscreenWarning.countdown"));
    countdown_ = countdown;
    auto *panel = new QVBoxLayout(countdown);
    panel->setContentsMargins(style.countdownPadding, style.countdownPaddingVertical,
                              style.countdownPadding, style.countdownPaddingVertical);
    panel->setSpacing(style.countdownGap);
    // Empty for now; the setSecondsLeft call at the end of the constructor fills it.
    countdownLine_ = textLabel(QStringLiteral("fullscreenWarning.countdown.line"), {},
                               style.countdown, countdown);
    panel->addWidget(countdownLine_);
    panel->addWidget(textLabel(QStringLiteral("fullscreenWarning.countdown.saved"),
                               fullscreen_warning_text::kSaved, style.countdownNote, countdown));
    blockLayout->addWidget(countdown);
    column->addWidget(block);

    // The handler moves into the button, and the warning keeps no copy of it.
    button_ = new FullscreenWarningButton(std::move(onReturn), style, card);
    column->addWidget(button_);

    // With side stretches of 1 the card claims 1000 of 1002 parts of the width, until it reaches
    // its maximum and the sides share what is left.
    row->addWidget(card, 1000);
    row->addStretch(1);
    pageLayout->addLayout(row);
    pageLayout->addStretch(1);
    scroll->setWidget(page);
    // The scroll area fills its page by default; the backdrop shows through.
    page->setAutoFillBackground(false);

    // The backdrop has no tap action: a press beside the card does nothing.
    auto *backdrop = new PointerSink({}, style.backdrop, scroll, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(backdrop);

    // Must come after the countdown block and its line exist, since it changes both.
    setSecondsLeft(secondsLeft);
}

QString FullscreenWarning::countdownText() const {
    // No count gives an empty text, which also clears the line.
    return secondsLeft_ ? fullscreenCountdownText(*secondsLeft_) : QString();
}

void FullscreenWarning::setSecondsLeft(std::optional<int> secondsLeft) {
    // Stored first, because countdownText reads the member.
    secondsLeft_ = secondsLeft;
    countdownBlock_->setVisible(secondsLeft.has_value());
    const QString line = countdownText();
    // An unchanged line ends the call here, so the same count passed twice is not read out twice.
    if (countdownLine_->text() == line)
        return;
    countdownLine_->setText(line);
    // Set before the event below, which tells a screen reader that this name has changed.
    countdownLine_->setAccessibleName(line);
    // The panel is a live region: each new count is read out.
    if (secondsLeft && QAccessible::isActive()) {
        QAccessibleEvent announce(countdownLine_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&announce);
    }
}

void FullscreenWarning::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    takeFocus();
    // The first frame may hand the focus elsewhere (the window activating):
    // ask again once it is drawn, if the warning is still up.
    QPointer<FullscreenWarning> self(this);
    // Queued, so it runs from the event loop after this handler has returned; by then the warning
    // may be deleted or hidden, hence the guarded pointer and the visibility test.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->isVisible())
                self->takeFocus();
        },
        Qt::QueuedConnection);
}

void FullscreenWarning::takeFocus() {
    // A button that cannot be tapped does not get the focus, which then stays where it was.
    if (button_->isTappable())
        button_->setFocus(Qt::OtherFocusReason);
}

void FullscreenWarning::keyPressEvent(QKeyEvent *event) {
    event->accept();
}

// QWidget passes a child's Tab request up through its parents, so it arrives here whichever
// control has the focus.
bool FullscreenWarning::focusNextPrevChild(bool next) {
    // Tab moves only among the card's controls, wrapping at either end.
    QList<QWidget *> stops;
    // Gathered anew on each call, so a control that was hidden, disabled or added since the last
    // Tab is treated correctly. Visibility is judged relative to the warning, not to the whole
    // screen.
    for (QWidget *child : card_->findChildren<QWidget *>())
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(this) && child->isEnabled())
            stops.append(child);
    // True means handled even with no stop to go to, so the focus does not wander to widgets
    // behind the warning.
    if (stops.isEmpty())
        return true;
    const qsizetype at = stops.indexOf(focusWidget());
    const qsizetype count = stops.size();
    // Going back adds count - 1 to avoid a negative index: with 3 stops, back from 0 gives (0 + 2)
    // % 3 = 2, and forward from 2 gives 0. Focus outside the list enters at the first stop, or at
    // the last when going back.
    const qsizetype target =
        at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace quorlan::sitting
