/*
 * Paints a pill with an optional icon and a text, on top of RunnerPressable, which takes the tap
 * handler and the label and hands paintContent the press state. Paddings and font size come from
 * the options when set there, else from the shared style; sizeHint and paintContent read them
 * through the same helpers, so the space asked for matches what is drawn. The widget is larger
 * than the pill by the ring's room on every side, so gaining focus moves nothing.
 */
#include "features/midterm/midterm_button.h"

#include "features/midterm/midterm_kit_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace quorlan {

MidtermButton::MidtermButton(const QString &key, const QString &text, TapHandler action,
                             const MidtermButtonOptions &options, QWidget *parent)
    : RunnerPressable(key, parent)
    , style_(MidtermButtonStyle::standard())
    , text_(text)
    , options_(options) {
    // Makes Qt repaint the widget when the mouse enters or leaves; the hover fill depends on it.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(options_.expand ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                  QSizePolicy::Fixed);
    applyAccessibleName();
    setOnTap(std::move(action));
}

void MidtermButton::setText(const QString &text) {
    // Callers may set the text on every refresh, as MidtermCodeScreen does; an equal text costs no
    // new layout.
    if (text_ == text)
        return;
    text_ = text;
    applyAccessibleName();
    updateGeometry();
    update();
}

void MidtermButton::setAccessibleLabel(std::optional<QString> label) {
    options_.accessibleLabel = std::move(label);
    applyAccessibleName();
}

void MidtermButton::applyAccessibleName() {
    // A label that is set but empty still wins; only an absent one falls back to the text.
    setLabel(options_.accessibleLabel.value_or(text_));
}

double MidtermButton::paddingX() const {
    return options_.paddingX.value_or(style_.paddingX);
}

double MidtermButton::paddingY() const {
    return options_.paddingY.value_or(style_.paddingY);
}

double MidtermButton::fontSize() const {
    return options_.fontSize.value_or(style_.fontSize);
}

QRgb MidtermButton::fill(const sitting::PressState &state) const {
    const MidtermButtonColours &colours = style_.colours(options_.kind);
    return state.hovered ? colours.fillHovered : colours.fill;
}

QSize MidtermButton::sizeHint() const {
    const sitting::RunnerTextStyle label = midtermText(fontSize(), {.weight = style_.weight});
    double content = label.width(text_);
    if (!options_.icon.isNull())
        content += style_.iconSize + style_.iconGap;
    const double room = style_.ringRoom();
    // With the standard style, a text 100 wide asks for 100 + 2 * 24 + 2 * 4 = 156, or 180 with an
    // icon. Rounding up keeps a fraction of a pixel from eliding the text.
    const double pillHeight = label.lineHeight() + 2 * paddingY();
    return {static_cast<int>(std::ceil(content + 2 * paddingX() + 2 * room)),
            static_cast<int>(std::ceil(pillHeight + 2 * room))};
}

QSize MidtermButton::minimumSizeHint() const {
    // Width 0 lets a layout squeeze an expanding button below its text, which paintContent then
    // elides.
    return options_.expand ? QSize(0, sizeHint().height()) : sizeHint();
}

void MidtermButton::paintContent(QPainter &painter, const sitting::PressState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const MidtermButtonColours &colours = style_.colours(options_.kind);
    const double room = style_.ringRoom();
    const QRectF pill = QRectF(rect()).adjusted(room, room, -room, -room);
    const double radius = pill.height() / 2;

    if (state.focused && state.enabled) {
        // A pen is centred on its path: 2 + 2 / 2 = 3 puts the stroke 2 to 4 pixels outside the
        // pill, just filling the room of 4.
        const double out = style_.ringGap + style_.ringWidth / 2;
        const QRectF ring = pill.adjusted(-out, -out, out, out);
        painter.setPen(QPen(QColor::fromRgba(style_.ringColour), style_.ringWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(ring, radius + out, radius + out);
    }

    painter.save();
    if (!state.enabled)
        painter.setOpacity(style_.disabledOpacity);
    QPainterPath shape;
    shape.addRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, QColor::fromRgba(fill(state)));
    if (qAlpha(colours.border) != 0) {
        painter.setPen(QPen(QColor::fromRgba(colours.border), 1));
        painter.drawPath(shape);
    }

    const sitting::RunnerTextStyle label =
        midtermText(fontSize(), {.colour = colours.label, .weight = style_.weight});
    const double textWidth = std::min(label.width(text_), pill.width() - 2 * paddingX());
    double contentWidth = textWidth;
    if (!options_.icon.isNull())
        contentWidth += style_.iconSize + style_.iconGap;
    // Icon, gap and text are centred as one group: in a pill 200 wide with a text of 80 the group
    // is 104, so the icon starts 48 from the left edge and the text 72.
    double x = pill.center().x() - contentWidth / 2;
    if (!options_.icon.isNull()) {
        const QRectF iconBox(x, pill.center().y() - style_.iconSize / 2, style_.iconSize,
                             style_.iconSize);
        options_.icon.paint(painter, iconBox, style_.iconSize, colours.label);
        x += style_.iconSize + style_.iconGap;
    }
    const QRectF textBox(x, pill.top(), textWidth, pill.height());
    const QString shown = QFontMetricsF(label.font()).elidedText(text_, Qt::ElideRight, textWidth);
    label.paint(painter, textBox, Qt::AlignVCenter | Qt::AlignLeft, shown);
    painter.restore();
}

void MidtermButton::showEvent(QShowEvent *event) {
    RunnerPressable::showEvent(event);
    if (shownOnce_)
        return;
    // Set even when the focus is not taken, so autofocus acts on the first show only and a later
    // show leaves the focus alone.
    shownOnce_ = true;
    if (options_.autofocus && isTappable())
        setFocus(Qt::OtherFocusReason);
}

} // namespace quorlan
