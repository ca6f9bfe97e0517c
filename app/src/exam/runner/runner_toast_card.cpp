/*
 * Paints a notice card, with a title and a wrapped message, and a one-line timer banner. Both
 * widgets keep a margin of style_.shadowRoom on each side for the shadow: cardRect() takes it off,
 * while cardHeight() and cardSize() measure the card without it, so code that sizes the widget
 * from them must add it on both sides. Measuring and painting take their text styles from the same
 * helpers, which keeps the two in step.
 */
#include "exam/runner/runner_toast_card.h"

#include "exam/runner/runner_style_text.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace quorlan::sitting {
namespace {

RunnerTextStyle titleText() {
    return panelText(14, 1.4, {.weight = 800});
}

RunnerTextStyle messageText(QRgb colour) {
    return panelText(14, 1.4, {.colour = colour});
}

RunnerTextStyle bannerText() {
    return runnerText(14, {.colour = runner_palette::kWhite, .height = 1.4, .weight = 700});
}

// Counts the wrapped lines by the font's own spacing, then allows the style's line height for
// each. Bounds 48 high at a spacing of 16 make 3 lines, and 3 × 14 × 1.4 gives 58.8. The huge box
// height leaves the line count unlimited, and empty text still counts as one line.
double wrappedHeight(const RunnerTextStyle &style, double width, const QString &text) {
    const QFontMetricsF metrics(style.font());
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft, text);
    const int lines = std::max(1, qRound(bounds.height() / metrics.lineSpacing()));
    return lines * style.lineHeight();
}

// The card is a live region: a screen reader reads it out when it appears.
void announce(QWidget *widget) {
    QAccessibleEvent event(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

void paintCard(QPainter &painter, const QRectF &box, double radius,
               const std::vector<BoxShadow> &shadows, QRgb background, std::optional<QRgb> border) {
    // Shadows go first so that the card's fill covers the part beneath it.
    BoxShadow::paint(painter, shadows, box, radius);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, QColor::fromRgba(background));
    if (border) {
        // The half-pixel inset keeps the whole 1-pixel line inside the box, and the radius shrinks
        // by the same amount so the line follows the fill's corners.
        painter.setPen(QPen(QColor::fromRgba(*border), 1));
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
}

} // namespace

NoticeCard::NoticeCard(const RunnerToast &toast, const RunnerToastStyle &style, QWidget *parent)
    : QWidget(parent)
    , toast_(toast)
    , style_(style) {
    setObjectName(QStringLiteral("toast.%1").arg(toast.id));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(title());
    setAccessibleDescription(toast.text);
    // The message is a child of its own so that it carries its key.
    auto *message = new QLabel(toast.text, this);
    message->setObjectName(QStringLiteral("toast.message"));
    // paintEvent() draws the message itself; a visible label would draw it a second time.
    message->hide();
}

QString NoticeCard::title() const {
    return style_.look(toast_.tone).title;
}

// `width` is the card's width without the shadow margin. The sum mirrors the layout in
// paintEvent() and must change with it. With a vertical padding of 12, a gap of 4 and a one-line
// message it is 24 + 19.6 + 4 + 19.6 = 67.2, rounded up to 68.
int NoticeCard::cardHeight(int width) const {
    const double inner = width - 2 * style_.paddingX;
    return qCeil(2 * style_.paddingY + titleText().lineHeight() + style_.titleGap +
                 wrappedHeight(messageText(style_.messageColour), inner, toast_.text));
}

void NoticeCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ToastToneLook &look = style_.look(toast_.tone);
    const QRectF box = cardRect();
    paintCard(painter, box, style_.cardRadius, style_.cardShadows, look.background, look.border);
    const QRectF inner =
        box.adjusted(style_.paddingX, style_.paddingY, -style_.paddingX, -style_.paddingY);
    const RunnerTextStyle title = titleText();
    title.paint(painter, QRectF(inner.left(), inner.top(), inner.width(), title.lineHeight()),
                Qt::AlignLeft | Qt::AlignVCenter, look.title);
    // The title occupies a full line height rather than its glyph height, as cardHeight() counted
    // it.
    const double messageTop = inner.top() + title.lineHeight() + style_.titleGap;
    messageText(style_.messageColour)
        .paint(painter,
               QRectF(inner.left(), messageTop, inner.width(), inner.bottom() - messageTop),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, toast_.text);
}

QRectF NoticeCard::cardRect() const {
    const double room = style_.shadowRoom;
    return QRectF(rect()).adjusted(room, room, -room, -room);
}

// Announced on showing rather than on construction, so a card that is hidden and shown again is
// read out again.
void NoticeCard::showEvent(QShowEvent *) {
    announce(this);
}

TimerBannerCard::TimerBannerCard(const QString &text, const RunnerToastStyle &style,
                                 QWidget *parent)
    : QWidget(parent)
    , text_(text)
    , style_(style) {
    setObjectName(QStringLiteral("toast.timer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text);
}

QSize TimerBannerCard::cardSize() const {
    const RunnerTextStyle style = bannerText();
    // Rounding up after adding the padding keeps a fractional width from being cut: 101.3 with a
    // padding of 16 gives 133.3, so 134.
    return QSize(qCeil(style.width(text_) + 2 * style_.bannerPaddingX),
                 qCeil(style.lineHeight() + 2 * style_.bannerPaddingY));
}

void TimerBannerCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCard(painter, cardRect(), style_.bannerRadius, style_.bannerShadows,
              style_.bannerBackground, std::nullopt);
    // Centring in the card yields the padding on its own, since cardSize() already included it.
    bannerText().paint(painter, cardRect(), Qt::AlignCenter, text_);
}

QRectF TimerBannerCard::cardRect() const {
    const double room = style_.shadowRoom;
    return QRectF(rect()).adjusted(room, room, -room, -room);
}

void TimerBannerCard::showEvent(QShowEvent *) {
    announce(this);
}

} // namespace quorlan::sitting
