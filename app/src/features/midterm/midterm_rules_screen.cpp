/*
 * Lays the rules out as one scrolling column: heading, tile row, two cards, three notes and the
 * continue button. The constructor takes the rules' wording from midtermRulesContent once and
 * builds the widgets from the inside out, ending with the scroll area inside the page. After that
 * only the geometry changes: resizeEvent turns the cards and notes between stacked and side by
 * side, and fitColumn sets the column's width from the viewport. Both resizeEvent and the filter
 * on the viewport end in fitColumn, so scroll_ and column_ must be set before either can run.
 */
#include "features/midterm/midterm_rules_screen.h"

#include "features/midterm/midterm_button.h"
#include "features/midterm/midterm_card.h"
#include "features/midterm/midterm_kit_style.h"
#include "features/midterm/midterm_page.h"
#include "features/midterm/midterm_text.h"
#include "features/midterm/rules_list_view.h"
#include "features/midterm/rules_note_box.h"
#include "features/midterm/rules_stat_tile_view.h"
#include "features/midterm/rules_style.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <algorithm>

namespace quorlan {
namespace {

constexpr char32_t kArrowRightIcon = 57417;

// A hairline between the two lists of a card.
class Divider : public QWidget {
public:
    // Only the height is fixed; the width is left to the layout.
    Divider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(midterm_palette::kLine));
    }
};

// Gives a row without a parent; the layout it is added to hands it an owner.
QWidget *tileRow(const std::vector<RulesStatTile> &tiles, const RulesStyle &style) {
    auto *row = new QWidget();
    row->setObjectName(QStringLiteral("rules.tiles"));
    const bool withPass = std::any_of(tiles.begin(), tiles.end(), [](const RulesStatTile &tile) {
        return tile.key == QStringLiteral("pass");
    });
    // A cap rather than a fixed width, so the row can still shrink with a narrow column. The
    // tile's key decides, not the number of tiles.
    row->setMaximumWidth(withPass ? style.tileRowWidthWithPass : style.tileRowWidth);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style.tileGap);
    for (const RulesStatTile &tile : tiles)
        layout->addWidget(new RulesStatTileView(tile), 1);
    return row;
}

} // namespace

// Most widgets are made without a parent and get one when they enter a layout or container. The
// column's width is not set here; it comes with the resize events, once the viewport has a size.
MidtermRulesScreen::MidtermRulesScreen(const MidtermRules &rules, bool requiresCode,
                                       std::function<void()> onContinue, QWidget *parent)
    : QWidget(parent)
    , content_(midtermRulesContent(rules, requiresCode)) {
    setObjectName(QStringLiteral("rules.screen"));
    const RulesStyle &style = RulesStyle::standard();

    column_ = new QWidget();
    auto *column = new QVBoxLayout(column_);
    column->setContentsMargins(0, 0, 0, 0);
    // The gaps differ from section to section, so the layout adds none and each one is put in by
    // hand.
    column->setSpacing(0);
    column->addWidget(new MidtermText(
        QStringLiteral("rules.eyebrow"), QStringLiteral("MIDTERM"),
        midtermText(12, {.colour = midterm_palette::kBlue, .weight = 700, .tracking = 0.12})));
    column->addSpacing(8);
    column->addWidget(new MidtermText(QStringLiteral("rules.title"), content_.title,
                                      midtermText(30, {.weight = 700, .tracking = -0.025})));
    column->addSpacing(8);
    column->addWidget(new MidtermText(QStringLiteral("rules.lead"), content_.lead,
                                      midtermText(16, {.colour = midterm_palette::kBody})));
    column->addSpacing(style.sectionGap);
    column->addWidget(tileRow(content_.tiles, style));
    column->addSpacing(style.sectionGap);

    auto *needs = new QWidget();
    auto *needsColumn = new QVBoxLayout(needs);
    needsColumn->setContentsMargins(0, 0, 0, 0);
    needsColumn->setSpacing(20);
    needsColumn->addWidget(new RulesListView(QStringLiteral("rules.required"),
                                             QStringLiteral("Required"), content_.required,
                                             style.required));
    needsColumn->addWidget(new Divider());
    // Shares the style of the required list, so only the prohibited list has one of its own.
    needsColumn->addWidget(new RulesListView(QStringLiteral("rules.allowed"),
                                             QStringLiteral("Allowed"), content_.allowed,
                                             style.required));
    // Takes up the spare height when this card is stretched to match its neighbour, which keeps
    // the lists at the top.
    needsColumn->addStretch(1);
    auto *bans = new QWidget();
    auto *bansColumn = new QVBoxLayout(bans);
    bansColumn->setContentsMargins(0, 0, 0, 0);
    bansColumn->addWidget(new RulesListView(QStringLiteral("rules.prohibited"),
                                            QStringLiteral("Prohibited"), content_.prohibited,
                                            style.prohibited));
    bansColumn->addStretch(1);
    // Stacked is the direction that goes with wide_ being false. resizeEvent acts only on a
    // change, so the two starting values must agree.
    cards_ = new QBoxLayout(QBoxLayout::TopToBottom);
    cards_->setSpacing(style.cardGap);
    cards_->addWidget(new MidtermCard(needs, MidtermCardStyle::inner()), 1);
    cards_->addWidget(new MidtermCard(bans, MidtermCardStyle::inner()), 1);
    column->addLayout(cards_);
    column->addSpacing(style.sectionGap);

    // Starts in the same direction as the cards, because resizeEvent turns both groups together.
    notes_ = new QBoxLayout(QBoxLayout::TopToBottom);
    notes_->setSpacing(style.noteGap);
    notes_->addWidget(
        new RulesNoteBox(QStringLiteral("rules.note.timer"), content_.timerNote, style.timerNote),
        1);
    notes_->addWidget(new RulesNoteBox(QStringLiteral("rules.note.offscreen"),
                                       content_.offscreenNote, style.offscreenNote),
                      1);
    notes_->addWidget(
        new RulesNoteBox(QStringLiteral("rules.note.pass"), content_.passNote, style.passNote), 1);
    column->addLayout(notes_);
    column->addSpacing(style.sectionGap);

    // The callback is moved into the button, so onContinue is not to be used after this.
    continue_ = new MidtermButton(QStringLiteral("rules.continue"),
                                  QStringLiteral("I'm ready — continue"), std::move(onContinue),
                                  {.icon = LucideIcon{kArrowRightIcon}, .autofocus = true});
    column->addWidget(continue_, 0, Qt::AlignLeft);

    auto *body = new QWidget();
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(style.sidePadding, style.topPadding, style.sidePadding,
                                   style.bottomPadding);
    // This stretch and the one after the column share the spare width equally and so centre it.
    bodyLayout->addStretch(1);
    bodyLayout->addWidget(column_, 0, Qt::AlignTop);
    bodyLayout->addStretch(1);

    scroll_ = new QScrollArea();
    scroll_->setObjectName(QStringLiteral("rules.scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // With no sideways scrolling, anything wider than the viewport would be cut off; fitColumn
    // keeps the column within it.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the body follow the viewport's width, which gives the centring stretches their room.
    scroll_->setWidgetResizable(true);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    // setWidget turns background filling on for the body, so the call that turns it off has to
    // come after this one.
    scroll_->setWidget(body);
    // The scroll area fills its widget with the window colour; the page
    // underneath is the white one.
    body->setAutoFillBackground(false);
    // A scroll bar that comes or goes changes the room without resizing
    // the page.
    scroll_->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MidtermPage(scroll_, true));
}

void MidtermRulesScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Measures the page and not the viewport, so a scroll bar that appears cannot flip the layout
    // to and fro.
    const bool wide = width() >= RulesStyle::standard().wideFrom;
    // The directions change only when the threshold is crossed, while the column is fitted again
    // on each resize.
    if (wide != wide_) {
        wide_ = wide;
        const QBoxLayout::Direction direction =
            wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        cards_->setDirection(direction);
        notes_->setDirection(direction);
    }
    fitColumn();
}

bool MidtermRulesScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        fitColumn();
    // The event is passed on because the viewport still has to handle it; returning true for it
    // would swallow the resize.
    return QWidget::eventFilter(watched, event);
}

void MidtermRulesScreen::fitColumn() {
    const RulesStyle &style = RulesStyle::standard();
    // The padding counts once for each side: were it 24, a viewport of 800 would leave 752. The
    // lower bound of 0 covers a viewport narrower than its padding.
    const int room = std::max(0, scroll_->viewport()->width() - 2 * style.sidePadding);
    // The smaller value wins, so a wide window leaves margins and a narrow one shrinks the column.
    column_->setFixedWidth(std::min(style.maxWidth, room));
}

} // namespace quorlan
