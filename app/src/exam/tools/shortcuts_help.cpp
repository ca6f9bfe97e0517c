/*
 * Builds and paints a modal help panel: a backdrop, a card centred over it, and inside the card a
 * header and one row per entry of the style's table. The backdrop, the close button and Escape all
 * end in the same callback, and the panel does not hide or delete itself. Layouts arrange the
 * card's inside, while the backdrop and the card are positioned by hand on each resize. The card
 * widget is larger than its visible face, because a widget can't paint its shadow outside its own
 * rectangle.
 */
#include "exam/tools/shortcuts_help.h"

#include "exam/runner/runner_icons_glyph.h"
#include "exam/runner/runner_icons_painter.h"
#include "exam/runner/runner_style_pointer_sink.h"
#include "exam/runner/runner_style_pressable.h"
#include "exam/runner/runner_style_text.h"
#include "exam/tools/shortcuts_help_style.h"
#include "uikit/controls/box_shadow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace quorlan::sitting {

namespace style = shortcuts_help_style;

namespace {

// Free space on each side of the card's face. Painting, the layout's inset and the placement all
// count it, so they must use the same value.
constexpr int kShadowRoom = 24;

const std::vector<BoxShadow> &cardShadow() {
    static const std::vector<BoxShadow> shadow{{0x400F172A, {0, 20}, 25, -5},
                                               {0x1A0F172A, {0, 8}, 10, -6}};
    return shadow;
}

// The label gets at least the style's line height, since its font alone doesn't carry that. The
// parent owns the label.
QLabel *textLabel(const QString &text, const RunnerTextStyle &look, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setFont(look.font());
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, QColor::fromRgba(look.colour));
    label->setPalette(colours);
    label->setMinimumHeight(qRound(look.lineHeight()));
    return label;
}

// Both the measuring and the painting of a cap use this look; if they differed, the text might not
// fit its box.
RunnerTextStyle capText() {
    RunnerTextStyle look = runnerText(
        style::kCapSize,
        {.colour = style::kCapInk, .height = style::kCapHeight, .weight = style::kCapWeight});
    look.families = {QStringLiteral("Consolas"), QStringLiteral("Menlo"), QStringLiteral("Monaco"),
                     QStringLiteral("Courier New")};
    return look;
}

// The keys of one row, in a bordered cap.
class KeyCap : public QWidget {
public:
    KeyCap(QString keys, QWidget *parent)
        : QWidget(parent)
        , keys_(std::move(keys)) {
        const RunnerTextStyle look = capText();
        setFixedSize(qCeil(look.width(keys_)) + 2 * style::kCapPaddingX + 2,
                     qCeil(look.lineHeight()) + 2 * style::kCapPaddingY + 2);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(style::kCapBorder), 1));
        painter.setBrush(QColor::fromRgba(style::kCapFill));
        // Half a pixel inwards puts the centre of the one-pixel pen in the middle of the edge
        // pixels, so the border is sharp and isn't cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kCapRadius,
                                style::kCapRadius);
        capText().paint(painter, QRectF(rect()), Qt::AlignCenter, keys_);
    }

private:
    QString keys_;
};

class CloseButton : public RunnerPressable {
public:
    explicit CloseButton(QWidget *parent)
        : RunnerPressable(QStringLiteral("help.close"), parent) {
        setLabel(QString::fromUtf8(style::kCloseLabel));
        // Two pixels on each side of the glyph leave room for the focus ring: 20 + 4 = 24.
        setFixedSize(style::kCloseGlyphSize + 4, style::kCloseGlyphSize + 4);
    }

protected:
    void paintContent(QPainter &painter, const PressState &state) override {
        painter.setRenderHint(QPainter::Antialiasing);
        if (state.focused) {
            painter.setPen(QPen(QColor::fromRgba(runner_palette::kFocusBlue), 2));
            // The pen is 2 wide, so an inset of 1 keeps the whole ring inside the widget.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
        }
        const QRectF box(2, 2, style::kCloseGlyphSize, style::kCloseGlyphSize);
        LucidePainter(lucide::kX, state.hovered ? style::kCloseInkHovered : style::kCloseInk)
            .paint(painter, box);
    }
};

// The white card; it paints its own shadow in the room around it and takes
// every click, so none reaches the backdrop.
class HelpCard : public QWidget {
public:
    explicit HelpCard(QWidget *parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("help.card"));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF face =
            QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
        BoxShadow::paint(painter, cardShadow(), face, style::kCardRadius);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(style::kCardFill));
        painter.drawRoundedRect(face, style::kCardRadius, style::kCardRadius);
    }
    // Qt passes an ignored mouse event on to the parent widget; accepting it ends its path here.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
};

} // namespace

// The backdrop is created before the card, and later siblings stack on top, so this order keeps
// the card above it. The callback is called without an emptiness check, so it must be callable.
ShortcutsHelp::ShortcutsHelp(std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , onClose_(std::move(onClose))
    , scrim_(new PointerSink([this] { onClose_(); }, style::kScrim, nullptr, this))
    , card_(new HelpCard(this)) {
    setObjectName(QStringLiteral("help"));
    setFocusPolicy(Qt::StrongFocus);
    scrim_->setObjectName(QStringLiteral("help.scrim"));

    auto *column = new QVBoxLayout(card_);
    // The padding counts from the visible face, so the shadow's room comes on top: 24 + 24 = 48.
    const int inset = kShadowRoom + style::kCardPadding;
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    RunnerTextStyle title = runnerText(style::kTitleSize, {.colour = style::kTitleInk,
                                                           .height = style::kTitleHeight,
                                                           .trackingEm = style::kTitleTrackingEm,
                                                           .weight = style::kTitleWeight});
    header->addWidget(textLabel(QString::fromUtf8(style::kTitle), title, card_), 1);
    auto *close = new CloseButton(card_);
    close->setOnTap([this] { onClose_(); });
    header->addWidget(close, 0, Qt::AlignTop | Qt::AlignRight);
    column->addLayout(header);
    column->addSpacing(style::kHeaderGap);

    const RunnerTextStyle action = runnerText(
        style::kActionSize, {.colour = style::kActionInk, .height = style::kActionHeight});
    for (std::size_t i = 0; i < style::kRows.size(); ++i) {
        if (i > 0)
            column->addSpacing(style::kRowGap);
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        QLabel *text = textLabel(QString::fromUtf8(style::kRows[i].action), action, card_);
        // A wrapped text grows taller as the card narrows, which is why the placement asks the
        // layout for a height at a given width.
        text->setWordWrap(true);
        text->setObjectName(QStringLiteral("help.row.%1").arg(i));
        row->addWidget(text, 1);
        row->addWidget(new KeyCap(QString::fromUtf8(style::kRows[i].keys), card_), 0,
                       Qt::AlignRight | Qt::AlignVCenter);
        column->addLayout(row);
    }
    // Without the focus, Escape would not reach this widget's key handler. Qt remembers the
    // request until the widget becomes visible.
    setFocus();
}

void ShortcutsHelp::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    place();
}

void ShortcutsHelp::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape stops here, while other keys go on to the base class, which ignores them so that
        // the parent can handle them.
        onClose_();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Centres the card including its shadow's room. With a width of 1000 the face is 384, the widget
// 432 and its left edge 284. With a width of 300 the face is 268, the widget 316 and its left edge
// -8, which still puts the face at 16.
void ShortcutsHelp::place() {
    scrim_->setGeometry(rect());
    // The card's face is at most 384 wide with 16 free around it; its widget
    // adds the shadow's room on every side.
    const int face = std::max(0, std::min(style::kCardMaxWidth, width() - 2 * style::kOuterMargin));
    const int cardWidth = face + 2 * kShadowRoom;
    // The layout answers -1 when its height doesn't depend on the width; the size hint then serves
    // instead.
    const int wanted = card_->layout()->heightForWidth(cardWidth);
    const int cardHeight = wanted > 0 ? wanted : card_->sizeHint().height();
    card_->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth,
                       cardHeight);
}

} // namespace quorlan::sitting
