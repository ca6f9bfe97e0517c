/*
 * Builds the welcome page as a tree of child widgets, all of it in the WelcomeScreen constructor,
 * with small local helpers for the texts, tiles and rules. The inputs are stored first and then
 * read by the constructor to fill the card, so a later change of inputs has no route into the
 * labels. Two pieces cooperate after that: the page paints the card's box wherever the layout has
 * put the card, and an event filter on the scroll viewport refits the card's width on each resize.
 * Ownership follows the Qt parents, so the stored card and button pointers are plain references.
 */
#include "exam/runner/runner_welcome_screen.h"

#include "exam/runner/runner_icons_painter.h"
#include "exam/runner/runner_style_color_rule.h"
#include "exam/runner/runner_style_palette.h"
#include "exam/runner/runner_style_text.h"
#include "exam/runner/runner_welcome_start_button.h"
#include "uikit/controls/box_shadow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace quorlan::sitting {
namespace {

// The card's look.
constexpr int kCardMaxWidth = 512;
constexpr int kPageMargin = 24;
constexpr int kCardPadding = 40;
constexpr double kCardRadius = 24;
const std::vector<BoxShadow> kCardShadows = {{0x0F0F172A, {0, 4}, 16, 0},
                                             {0x080F172A, {0, 1}, 3, 0}};
// The tiles' look.
constexpr double kTileRadius = 16;
constexpr int kTileGap = 12;
constexpr int kTileHeight = 104;
constexpr double kTileGlyph = 20;

// Wrapping makes a label's height depend on the width it is given, which is why the card's width
// is fixed and the layouts pass it down. The colour goes in through the WindowText role, the one
// QLabel draws its text with.
QLabel *label(const QString &key, const QString &text, const RunnerTextStyle &style,
              Qt::Alignment alignment, QWidget *parent) {
    auto *shown = new QLabel(text, parent);
    shown->setObjectName(key);
    shown->setFont(style.font());
    shown->setWordWrap(true);
    shown->setAlignment(alignment);
    shown->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette palette = shown->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(style.colour));
    shown->setPalette(palette);
    return shown;
}

// One of the two facts: a glyph, a value and a caption on a light panel.
class WelcomeTile : public QWidget {
public:
    // The glyph is kept by reference, so it must outlive the tile; the callers here pass constants
    // from the lucide namespace. The caption is upper-cased only for painting, while the
    // accessible name keeps the caption as it was passed, as in "Time: " followed by the value.
    WelcomeTile(const QString &key, const LucideGlyph &glyph, const QString &value,
                const QString &caption, QWidget *parent)
        : QWidget(parent)
        , glyph_(glyph)
        , value_(value)
        , caption_(caption.toUpper()) {
        setObjectName(key);
        setAccessibleName(caption + QStringLiteral(": ") + value);
        setMinimumHeight(kTileHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The width is only a starting hint: both tiles expand with equal stretch. In a full card of
    // 512 the padding leaves 432, the gap leaves 420, and each tile gets 210.
    QSize sizeHint() const override { return QSize(160, kTileHeight); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath panel;
        panel.addRoundedRect(rect(), kTileRadius, kTileRadius);
        painter.fillPath(panel, QColor::fromRgba(runner_palette::kSlate50));
        const RunnerTextStyle value = runnerText(18, {.height = 1.3, .weight = 700});
        const RunnerTextStyle caption =
            runnerText(11, {.colour = runner_palette::kSlate400, .trackingEm = 0.08});
        // The glyph, value and caption are centred as one block. The gaps of 8 and 2 counted here
        // are the same ones added to top below, so a change to one needs the other or the block
        // drifts off centre.
        const double contentHeight = kTileGlyph + 8 + value.lineHeight() + 2 + caption.lineHeight();
        double top = (height() - contentHeight) / 2;
        LucidePainter(glyph_, runner_palette::kSlate500)
            .paint(painter, QRectF((width() - kTileGlyph) / 2, top, kTileGlyph, kTileGlyph));
        top += kTileGlyph + 8;
        value.paint(painter, QRectF(0, top, width(), value.lineHeight()), Qt::AlignCenter, value_);
        top += value.lineHeight() + 2;
        caption.paint(painter, QRectF(0, top, width(), caption.lineHeight()), Qt::AlignCenter,
                      caption_);
    }

private:
    const LucideGlyph &glyph_;
    QString value_;
    QString caption_;
};

// One rule after a blue bullet.
QWidget *ruleRow(const QString &text, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    const RunnerTextStyle body = runnerText(14, {.colour = runner_palette::kSlate600});
    layout->addWidget(label({}, QStringLiteral("•"), body.withColour(runner_palette::kBlueActive),
                            Qt::AlignLeft | Qt::AlignTop, row),
                      0, Qt::AlignTop);
    layout->addWidget(label({}, text, body, Qt::AlignLeft | Qt::AlignTop, row), 1);
    return row;
}

// The scrolled page: white, and the card's box and shadow drawn behind the
// card's contents.
class WelcomePage : public QWidget {
public:
    explicit WelcomePage(QWidget *parent)
        : QWidget(parent) {}

    // Set by the screen after the card is built, and not owned through this pointer. While it is
    // null only the white ground is painted.
    QWidget *card = nullptr;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), QColor::fromRgba(runner_palette::kWhite));
        if (!card)
            return;
        // Half a unit in from each edge, the 1 wide border falls inside the card's geometry: an
        // edge at 100 becomes 100.5, and the stroke covers 100 to 101. The shadow is painted first
        // so that the white box covers its middle.
        const QRectF box = QRectF(card->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
        BoxShadow::paint(painter, kCardShadows, box, kCardRadius);
        painter.setPen(QPen(QColor::fromRgba(runner_palette::kSlate200), 1));
        painter.setBrush(QColor::fromRgba(runner_palette::kWhite));
        painter.drawRoundedRect(box, kCardRadius, kCardRadius);
    }
};

} // namespace

WelcomeScreen::WelcomeScreen(WelcomeInputs inputs, QWidget *parent)
    : QWidget(parent)
    , inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("welcome"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new ZuvColorRule(this));

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's width, and its two outer stretches centre the card
    // vertically when there is height to spare. With the horizontal bar off, a card wider than the
    // viewport could not be scrolled to, hence the refit in eventFilter.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new WelcomePage(scroll);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(kPageMargin, 32, kPageMargin, 32);
    pageLayout->addStretch(1);

    auto *card = new QWidget(page);
    card->setObjectName(QStringLiteral("welcome.card"));
    card->setFixedWidth(kCardMaxWidth);
    // The page needs the pointer because it paints the box itself; the card is a plain widget
    // whose children are drawn over that box.
    page->card = card;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    column->setSpacing(0);

    column->addWidget(label(
        QStringLiteral("welcome.kind"), inputs_.kindLabel.toUpper(),
        runnerText(12, {.colour = runner_palette::kBlueActive, .trackingEm = 0.12, .weight = 700}),
        Qt::AlignHCenter, card));
    column->addSpacing(8);
    column->addWidget(label(QStringLiteral("welcome.title"), inputs_.title,
                            runnerText(24, {.height = 1.3, .weight = 700}), Qt::AlignHCenter,
                            card));
    column->addSpacing(8);
    column->addWidget(
        label(QStringLiteral("welcome.subtitle"), welcomeSubtitle(inputs_.subjectLabel),
              runnerText(14, {.colour = runner_palette::kSlate500}), Qt::AlignHCenter, card));
    column->addSpacing(28);

    auto *tiles = new QHBoxLayout();
    tiles->setSpacing(kTileGap);
    tiles->addWidget(new WelcomeTile(QStringLiteral("welcome.time"), lucide::kClock,
                                     welcomeMinutesValue(inputs_.minutes), QStringLiteral("Time"),
                                     card),
                     1);
    tiles->addWidget(new WelcomeTile(QStringLiteral("welcome.questions"), lucide::kListChecks,
                                     welcomeQuestionsValue(inputs_.questionCount),
                                     QStringLiteral("Questions"), card),
                     1);
    column->addLayout(tiles);
    column->addSpacing(28);

    const QStringList rules = welcomeRules(inputs_.fullScreen);
    for (qsizetype index = 0; index < rules.size(); ++index) {
        // The gap goes between rows only, so the spacings before the first rule and after the last
        // stay as set outside the loop. An empty list adds no rows.
        if (index > 0)
            column->addSpacing(10);
        QWidget *row = ruleRow(rules[index], card);
        row->setObjectName(QStringLiteral("welcome.rule.%1").arg(index));
        column->addWidget(row);
    }
    column->addSpacing(32);

    // The handler is copied, not moved, so inputs() still returns the full set afterwards.
    start_ = new WelcomeStartButton(inputs_.onStart, inputs_.starting, inputs_.fullScreen, card);
    column->addWidget(start_);

    // Stretches rather than an alignment: an aligned widget would be given
    // its size hint, and the wrapped texts need their height for the width.
    auto *centred = new QHBoxLayout();
    centred->addStretch(1);
    centred->addWidget(card);
    centred->addStretch(1);
    pageLayout->addLayout(centred);
    pageLayout->addStretch(1);
    scroll->setWidget(page);
    // The viewport is watched rather than this widget because its width is what the page really
    // gets, after a vertical scroll bar has taken its share.
    scroll->viewport()->installEventFilter(this);
    card_ = card;
    outer->addWidget(scroll, 1);
    outer->addWidget(new ZuvColorRule(this));
}

bool WelcomeScreen::eventFilter(QObject *watched, QEvent *event) {
    // The card takes its full width when the page has room, else the page's.
    if (event->type() == QEvent::Resize && card_) {
        // The filter is installed on the viewport alone, so the cast to QWidget holds. A viewport
        // 400 wide gives 352 for the card, one of 560 or more gives the full 512, and one under 48
        // gives 0 instead of a negative width.
        const int room = static_cast<QWidget *>(watched)->width() - 2 * kPageMargin;
        card_->setFixedWidth(std::clamp(room, 0, kCardMaxWidth));
    }
    // The event is passed on rather than swallowed, since the scroll area needs the same resize to
    // lay out the page.
    return QWidget::eventFilter(watched, event);
}

void WelcomeScreen::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(runner_palette::kWhite));
}

} // namespace quorlan::sitting
