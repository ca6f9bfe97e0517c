/*
 * Measures and paints a text link with an optional leading icon, leaving clicks, keys and focus to
 * RunnerPressable. sizeHint() and paintContent() share one geometry: ring room outside, then
 * padding, icon, gap and label. A change to one must be made in the other, or the label is cut or
 * the ring clipped.
 */
#include "features/midterm/midterm_link_button.h"

#include "features/midterm/midterm_kit_style.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace quorlan {
namespace {

// The link buttons share the pill button's ring.
void paintRing(QPainter &painter, const QRectF &box, double radius) {
    const MidtermButtonStyle &ring = MidtermButtonStyle::standard();
    // A pen is centred on its path, so half its width is added to keep the ring's inner edge
    // exactly ringGap away from the box. The radius grows by the same amount, which keeps the
    // corners concentric.
    const double out = ring.ringGap + ring.ringWidth / 2;
    painter.setPen(QPen(QColor::fromRgba(ring.ringColour), ring.ringWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(-out, -out, out, out), radius + out, radius + out);
}

double ringRoom() {
    return MidtermButtonStyle::standard().ringRoom();
}

} // namespace

MidtermLinkButton::MidtermLinkButton(const QString &key, const QString &text, TapHandler action,
                                     LucideIcon icon, QWidget *parent)
    : RunnerPressable(key, parent)
    , style_(MidtermLinkButtonStyle::standard())
    , text_(text)
    , icon_(icon) {
    // Makes Qt repaint the button when the mouse enters or leaves, which the hover colour depends
    // on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLabel(text);
    setOnTap(std::move(action));
}

QRgb MidtermLinkButton::currentColour(const sitting::PressState &state) const {
    return state.hovered ? style_.colourHovered : style_.colour;
}

QSize MidtermLinkButton::sizeHint() const {
    const sitting::RunnerTextStyle label = midtermText(style_.fontSize, {.weight = style_.weight});
    double content = label.width(text_);
    // The gap belongs to the icon, so a link without one starts right at the padding.
    if (!icon_.isNull())
        content += style_.iconSize + style_.iconGap;
    const double room = ringRoom();
    // Rounded up, since a fraction of a pixel lost here would clip the text.
    return {static_cast<int>(std::ceil(content + 2 * style_.paddingX + 2 * room)),
            static_cast<int>(std::ceil(label.lineHeight() + 2 * style_.paddingY + 2 * room))};
}

void MidtermLinkButton::paintContent(QPainter &painter, const sitting::PressState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double room = ringRoom();
    // Takes back the room sizeHint() added on each side, so the ring, drawn outside this box,
    // still falls inside the widget.
    const QRectF box = QRectF(rect()).adjusted(room, room, -room, -room);
    if (state.focused && state.enabled)
        paintRing(painter, box, style_.radius);
    painter.save();
    // Fades icon and label together; restore() puts the painter's opacity back.
    if (!state.enabled)
        painter.setOpacity(style_.disabledOpacity);
    const QRgb colour = currentColour(state);
    double x = box.left() + style_.paddingX;
    if (!icon_.isNull()) {
        icon_.paint(
            painter,
            QRectF(x, box.center().y() - style_.iconSize / 2, style_.iconSize, style_.iconSize),
            style_.iconSize, colour);
        x += style_.iconSize + style_.iconGap;
    }
    const sitting::RunnerTextStyle label =
        midtermText(style_.fontSize, {.colour = colour, .weight = style_.weight});
    label.paint(painter, QRectF(x, box.top(), box.right() - x, box.height()),
                Qt::AlignVCenter | Qt::AlignLeft, text_);
    painter.restore();
}

} // namespace quorlan
