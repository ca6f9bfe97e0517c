/*
 * Paints a rounded pill with a glyph and a label and sizes it to fit them. The label and the
 * selected state live in the base class; dimming changes only the painting.
 */
#include "exam/runner/exam_timer_pill.h"

#include "exam/runner/exam_header_focus_ring.h"
#include "exam/runner/runner_icons_painter.h"

#include <QPainter>
#include <cmath>

namespace quorlan::sitting {

TimerPill::TimerPill(const QString &key, QWidget *parent, const ExamTimerStyle &style)
    : RunnerPressable(key, parent)
    , style_(style)
    , glyph_(&lucide::kEye) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TimerPill::setContent(const QString &label, const LucideGlyph &glyph) {
    // Only the address is kept, so the glyph must outlive the pill.
    glyph_ = &glyph;
    setLabel(label);
    // The label decides the width, so a change such as Pause to Resume must make the layout ask
    // for sizeHint again.
    updateGeometry();
    update();
}

void TimerPill::setDimmed(bool dimmed) {
    dimmed_ = dimmed;
    update();
}

QSize TimerPill::sizeHint() const {
    // The standard style gives 10 * 2 + 14 + 6 = 40 px plus the label.
    const double width = style_.pillPaddingX * 2 + style_.pillGlyph + style_.pillGap +
                         style_.pillLabel.width(label());
    return {static_cast<int>(std::ceil(width)), static_cast<int>(style_.pillHeight)};
}

void TimerPill::paintContent(QPainter &painter, const PressState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    if (dimmed_)
        painter.setOpacity(style_.dimmedOpacity);
    // The half pixel inset keeps the 1 px outline inside the widget: a height of 24 leaves a 23 px
    // box and a radius of 11.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = box.height() / 2;
    painter.setPen(QColor::fromRgba(state.hovered ? style_.pillBorderHovered : style_.pillBorder));
    painter.setBrush(selected().value_or(false) ? QColor::fromRgba(style_.pillSelectedFill)
                                                : QColor(Qt::transparent));
    painter.drawRoundedRect(box, radius, radius);

    const double glyphTop = (height() - style_.pillGlyph) / 2.0;
    const QRectF glyphBox(style_.pillPaddingX, glyphTop, style_.pillGlyph, style_.pillGlyph);
    LucidePainter(*glyph_, style_.pillLabel.colour).paint(painter, glyphBox);
    const double labelLeft = glyphBox.right() + style_.pillGap;
    style_.pillLabel.paint(painter, QRectF(labelLeft, 0, width() - labelLeft, height()),
                           Qt::AlignLeft | Qt::AlignVCenter, label());
    // Back to full opacity, so the focus ring of a dimmed pill stays clear.
    painter.setOpacity(1);
    if (state.focused)
        paintFocusRing(painter, QRectF(rect()), radius);
}

} // namespace quorlan::sitting
