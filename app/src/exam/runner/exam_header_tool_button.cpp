/*
 * Draws a header tool as an icon box above its label and reports a size that fits both plus room
 * for the focus ring. The active flag lives in the base class as its selected state, and colourFor
 * turns it and the hover state into the one colour used for both parts.
 */
#include "exam/runner/exam_header_tool_button.h"

#include "exam/runner/exam_header_focus_ring.h"

#include <QPainter>
#include <cmath>

namespace quorlan::sitting {

namespace {
constexpr double kFocusInset = 4;
}

ToolButton::ToolButton(const QString &key, const QString &label, IconPainter icon, QWidget *parent,
                       const ExamHeaderStyle &style)
    : RunnerPressable(key, parent)
    , style_(style)
    , icon_(std::move(icon)) {
    setLabel(label);
    // Starts the optional selected state at an explicit off instead of unset.
    setSelected(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToolButton::setActive(bool active) {
    setSelected(active);
    update();
}

QRgb ToolButton::colourFor(const PressState &state) const {
    // Active is tested first, so hovering an active tool leaves its colour unchanged.
    if (active())
        return style_.toolActive;
    return state.hovered ? style_.toolHovered : style_.toolRest;
}

QSize ToolButton::sizeHint() const {
    // The wider of box and label counts: a label of 31.2 px gives 31.2 + 8 = 39.2, rounded up to
    // 40.
    const double width =
        std::max<double>(style_.toolIconBox, style_.toolLabel.width(label())) + kFocusInset * 2;
    const double height = style_.toolIconBox + style_.toolGap + style_.toolLabel.lineHeight();
    return {static_cast<int>(std::ceil(width)),
            static_cast<int>(std::ceil(height + kFocusInset * 2))};
}

void ToolButton::paintContent(QPainter &painter, const PressState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRgb colour = colourFor(state);
    const double box = style_.toolIconBox;
    icon_(painter, QRectF((width() - box) / 2, kFocusInset, box, box), colour);
    const double top = kFocusInset + box + style_.toolGap;
    style_.toolLabel.withColour(colour).paint(painter, QRectF(0, top, width(), height() - top),
                                              Qt::AlignHCenter | Qt::AlignTop, label());
    if (state.focused)
        paintFocusRing(painter, QRectF(rect()), 6);
}

} // namespace quorlan::sitting
