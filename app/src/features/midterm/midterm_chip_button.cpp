/*
 * Paints a filled pill with centred text and leaves presses to RunnerPressable. The hint adds the
 * paddings to the text's size, and painting fills the whole widget, with no margin kept for a ring
 * or border.
 */
#include "features/midterm/midterm_chip_button.h"

#include "features/midterm/midterm_kit_style.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace quorlan {

MidtermChipButton::MidtermChipButton(const QString &key, const QString &text, TapHandler action,
                                     QWidget *parent)
    : RunnerPressable(key, parent)
    , style_(MidtermChipStyle::standard())
    , text_(text) {
    // Brings a repaint when the mouse enters or leaves, without which the hover fill could show
    // late.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLabel(text);
    setOnTap(std::move(action));
}

QSize MidtermChipButton::sizeHint() const {
    const sitting::RunnerTextStyle label = midtermText(style_.fontSize, {.weight = style_.weight});
    return {static_cast<int>(std::ceil(label.width(text_) + 2 * style_.paddingX)),
            static_cast<int>(std::ceil(label.lineHeight() + 2 * style_.paddingY))};
}

void MidtermChipButton::paintContent(QPainter &painter, const sitting::PressState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    // Half the height as radius keeps the ends fully round whatever height the font gives.
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(shape, QColor::fromRgba(state.hovered ? style_.fillHovered : style_.fill));
    const sitting::RunnerTextStyle label =
        midtermText(style_.fontSize, {.colour = style_.label, .weight = style_.weight});
    label.paint(painter, box, Qt::AlignCenter, text_);
}

} // namespace quorlan
