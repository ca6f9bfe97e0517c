/*
 * Shows a section's directions as a card hanging below the header. The constructor builds the
 * child widgets once; each resize then leads to place(), which takes the box from
 * directionsCardBox(), moves the card there and cuts the widget's mask to fit. paintEvent() reads
 * the card's geometry back and paints shadow, face and pointer beneath the child widgets. The
 * Close pill and Escape both end in onClose_; the widget does not hide or delete itself.
 */
#include "exam/tools/directions_overlay.h"

#include "exam/runner/runner_style_pressable.h"
#include "exam/runner/runner_style_text.h"
#include "exam/tools/directions_overlay_style.h"
#include "uikit/controls/box_shadow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace quorlan::sitting {

namespace style = directions_overlay_style;

namespace {

// Pixels the mask adds to the right of and below the card for its shadow; shadow painted beyond
// them is clipped. The left side gets none, as the card starts at x = 0.
constexpr int kShadowRoom = 32;

const std::vector<BoxShadow> &cardShadow() {
    static const std::vector<BoxShadow> shadow{{0x400F172A, {0, 25}, 50, -12}};
    return shadow;
}

// Escapes before any markup is added, so that & or < in a text shows as itself while the tags
// bold() puts around the result stay tags.
QString text(const char *utf8) {
    return QString::fromUtf8(utf8).toHtmlEscaped();
}

QString bold(const char *utf8) {
    return QStringLiteral("<span style=\"font-weight:%1\">%2</span>")
        .arg(style::kBoldWeight)
        .arg(text(utf8));
}

QLabel *paragraph(const QString &html, QWidget *parent) {
    const RunnerTextStyle look = serifText(style::kTextSize, style::kTextHeight);
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setFont(look.font());
    // The line height becomes a percentage, 1.625 giving 162.5%. The body is filled in last, so a
    // percent sign in it cannot be taken for a placeholder.
    label->setText(QStringLiteral("<div style=\"line-height:%1%; color:%2\">%3</div>")
                       .arg(style::kTextHeight * 100)
                       .arg(QColor::fromRgba(look.colour).name())
                       .arg(html));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

RunnerTextStyle closeText() {
    return runnerText(style::kCloseTextSize, {.colour = style::kCloseInk,
                                              .height = style::kCloseTextHeight,
                                              .weight = style::kCloseWeight});
}

// The yellow Close pill.
class ClosePill : public RunnerPressable {
public:
    explicit ClosePill(QWidget *parent)
        : RunnerPressable(QStringLiteral("directions.close"), parent) {
        // The label comes first because the width below is measured from it.
        setLabel(QString::fromUtf8(style::kCloseText));
        const RunnerTextStyle look = closeText();
        setFixedSize(qCeil(look.width(label())) + 2 * style::kClosePaddingX,
                     qCeil(look.lineHeight()) + 2 * style::kClosePaddingY);
    }

protected:
    void paintContent(QPainter &painter, const PressState &state) override {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        const double radius = box.height() / 2;
        painter.setPen(state.focused ? QPen(QColor::fromRgba(runner_palette::kFocusBlue), 2)
                                     : QPen(Qt::NoPen));
        painter.setBrush(
            QColor::fromRgba(state.hovered ? style::kCloseFillHovered : style::kCloseFill));
        // The focus outline is 2 wide and centred on its path, so pulling the box in by 1 keeps it
        // inside the widget; the radius shrinks by the same 1 to keep the ends half circles.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
        closeText().paint(painter, box, Qt::AlignCenter, label());
    }
};

// Square corners at the top, round ones at the bottom. Limiting r to half the box keeps the two
// arcs from overlapping: a card 20 high gets 10, not 16. Negative sweeps run clockwise in Qt, in
// step with the outline.
QPainterPath cardShape(const QRectF &box) {
    const double r = std::min({style::kBottomRadius, box.width() / 2, box.height() / 2});
    QPainterPath path;
    path.moveTo(box.topLeft());
    path.lineTo(box.topRight());
    path.lineTo(box.right(), box.bottom() - r);
    path.arcTo(QRectF(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(box.left() + r, box.bottom());
    path.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    path.closeSubpath();
    return path;
}

} // namespace

// With top 84, fraction 0.5 and an area of 1200 x 800 this gives y = 90, width 600 + 44 = 644 and
// height 800 - 150 - 90 = 560. An area 200 high would give -40, which becomes 0, and place() then
// hides the card.
QRectF directionsCardBox(const DirectionsInputs &inputs, QSizeF area) {
    const double top = inputs.top + style::kTopGap;
    const double width =
        std::min(inputs.widthFraction * area.width() + style::kExtraWidth, area.width());
    const double height = std::max(0.0, area.height() - style::kBottomReserve - top);
    return {0, top, width, height};
}

QString directionsFirstParagraph(const DirectionsInputs &inputs) {
    if (!inputs.math)
        return text(style::kReadingOpening);
    return text(style::kMathOpening) + QLatin1Char(' ') +
           text(inputs.calculatorAllowed ? style::kMathCalculator : style::kMathNoCalculator);
}

QString directionsSecondParagraph(const DirectionsInputs &inputs) {
    if (!inputs.math)
        return text(style::kReadingFormats);
    return text(style::kMathFormatsBefore) + bold(style::kMathChoiceTerm) +
           text(style::kMathFormatsMiddle) + bold(style::kMathResponseTerm) +
           text(style::kMathFormatsAfter);
}

// onClose has to hold a callable, since it is called without a check.
DirectionsOverlay::DirectionsOverlay(const DirectionsInputs &inputs, std::function<void()> onClose,
                                     QWidget *parent)
    : QWidget(parent)
    , inputs_(inputs)
    , onClose_(std::move(onClose))
    , card_(new QWidget(this)) {
    setObjectName(QStringLiteral("directions"));
    setAccessibleName(QString::fromUtf8(style::kLabel));
    setFocusPolicy(Qt::StrongFocus);
    card_->setObjectName(QStringLiteral("directions.card"));

    auto *column = new QVBoxLayout(card_);
    column->setContentsMargins(style::kPadding, style::kPadding, style::kPadding, style::kPadding);
    column->setSpacing(0);
    QLabel *first = paragraph(directionsFirstParagraph(inputs_), card_);
    first->setObjectName(QStringLiteral("directions.first"));
    column->addWidget(first);
    column->addSpacing(style::kParagraphGap);
    QLabel *second = paragraph(directionsSecondParagraph(inputs_), card_);
    second->setObjectName(QStringLiteral("directions.second"));
    column->addWidget(second);
    column->addStretch(1);
    auto *close = new ClosePill(card_);
    close->setOnTap([this] { onClose_(); });
    column->addWidget(close, 0, Qt::AlignRight);
    // Escape reaches keyPressEvent() through the focus, so the overlay takes it as soon as it is
    // built.
    setFocus();
}

void DirectionsOverlay::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    place();
}

void DirectionsOverlay::paintEvent(QPaintEvent *) {
    const QRectF box = card_->geometry();
    if (box.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    BoxShadow::paint(painter, cardShadow(), box, style::kBottomRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(style::kCardFill));
    painter.drawPath(cardShape(box));
    // The pointer: the upper half of a turned square shows above the card.
    const double side = style::kPointerSize;
    painter.save();
    // The origin moves to the square's centre so that it turns in place. The rise of 8 is half the
    // size of 16, which puts the centre exactly on the card's top edge, 48 from its left.
    painter.translate(box.left() + style::kPointerLeft + side / 2,
                      box.top() - style::kPointerRise + side / 2);
    painter.rotate(45);
    painter.drawRoundedRect(QRectF(-side / 2, -side / 2, side, side), style::kPointerRadius,
                            style::kPointerRadius);
    painter.restore();
}

void DirectionsOverlay::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        // Returning without the base call leaves the event accepted, so the same Escape does not
        // travel on to the parent widget.
        onClose_();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DirectionsOverlay::place() {
    const QRect box = directionsCardBox(inputs_, size()).toAlignedRect();
    card_->setGeometry(box);
    card_->setVisible(!box.isEmpty());
    // The card, its pointer and its shadow take the pointer; the rest of the
    // exam stays live around them.
    QRegion shape(box.adjusted(0, 0, kShadowRoom, kShadowRoom));
    // Turned by 45 degrees, the 16 px square reaches about 11.3 from its centre. The margin of 4
    // on the left, right and top makes room for that: 12 above the card and 24 across.
    shape += QRegion(box.left() + qRound(style::kPointerLeft) - 4,
                     box.top() - qRound(style::kPointerRise) - 4, qRound(style::kPointerSize) + 8,
                     qRound(style::kPointerRise) + 4);
    setMask(shape);
    update();
}

} // namespace quorlan::sitting
