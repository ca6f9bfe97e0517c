/*
 * Sizes and paints a pill-shaped button on top of RunnerPressable, which hands paintContent the
 * current press state. The filled flag given at construction picks one of two colour sets, in
 * labelText for the text and in background for the fill. sizeHint and paintContent both set aside
 * the focus ring on all four sides, so a change to one needs the same change in the other.
 */
#include "exam/launch/pill_button.h"

#include <QPainter>
#include <QtMath>

namespace quorlan::sitting {

RunnerPillButton::RunnerPillButton(const QString &label, TapHandler onPressed, bool filled,
                                   const QString &key, QWidget *parent)
    : RunnerPressable(key, parent)
    , filled_(filled) {
    setLabel(label);
    setOnTap(std::move(onPressed));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

RunnerTextStyle RunnerPillButton::labelText() const {
    return runnerText(style_.labelSize,
                      {.colour = filled_ ? style_.filledLabel : style_.outlinedLabel,
                       .weight = style_.labelWeight});
}

QRgb RunnerPillButton::background(const PressState &state) const {
    // PressState never reports hover on a disabled control.
    if (filled_)
        return state.hovered ? style_.filledHovered : style_.filledBackground;
    return state.hovered ? style_.outlinedHovered : style_.outlinedBackground;
}

QSize RunnerPillButton::sizeHint() const {
    const double ring = style_.focusRing;
    // With the default style a label 70 wide gives 70 + 2 * (24 + 2) = 122 by 44 + 2 * 2 = 48.
    return QSize(qCeil(labelText().width(label()) + 2 * (style_.paddingX + ring)),
                 qCeil(style_.height + 2 * ring));
}

void RunnerPillButton::paintContent(QPainter &painter, const PressState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    if (!state.enabled)
        painter.setOpacity(style_.disabledOpacity);
    const double ring = style_.focusRing;
    const QRectF pill = QRectF(rect()).adjusted(ring, ring, -ring, -ring);
    const double radius = pill.height() / 2;
    if (state.focused) {
        painter.setPen(QPen(QColor::fromRgba(style_.focusColour), ring));
        painter.setBrush(Qt::NoBrush);
        // The line is 2 wide and centred 1 in from the edge, so it fills just the margin left
        // around the pill.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius + 1, radius + 1);
    }
    painter.setBrush(QColor::fromRgba(background(state)));
    if (filled_) {
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(pill, radius, radius);
    } else {
        painter.setPen(QPen(QColor::fromRgba(style_.outlinedBorder), 1));
        // Half a pixel in keeps the 1-wide border inside the pill, so both looks have the same
        // outer size.
        painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
    labelText().paint(painter, pill, Qt::AlignCenter, label());
}

} // namespace quorlan::sitting
