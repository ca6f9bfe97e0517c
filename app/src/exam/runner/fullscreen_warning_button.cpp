/*
 * Sizes and paints the warning's return button and hands its taps to the caller's handler. The
 * constructor gives the base class the label and the handler; sizeHint() reserves a ring's width
 * outside the pill, and paintContent() draws the pill inside that reserve, so gaining focus never
 * changes the layout. The style is held by reference and must outlive the button.
 */
#include "exam/runner/fullscreen_warning_button.h"

#include "exam/runner/fullscreen_warning_style.h"
#include "exam/runner/runner_icons_painter.h"

#include <QPainter>
#include <QtMath>

namespace quorlan::sitting {

FullscreenWarningButton::FullscreenWarningButton(TapHandler onReturn,
                                                 const FullscreenWarningStyle &style,
                                                 QWidget *parent)
    : RunnerPressable(QStringLiteral("fullscreenWarning.return"), parent)
    , style_(style) {
    setLabel(fullscreen_warning_text::kReturn);
    setOnTap(std::move(onReturn));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize FullscreenWarningButton::sizeHint() const {
    const double content = style_.buttonGlyph + style_.buttonGlyphGap +
                           style_.buttonText.width(fullscreen_warning_text::kReturn);
    // The 48 leaves 24 px beyond the content at each end, ring included. With the standard style
    // the height is 48 + 2 * 2 = 52, which is a 48 px pill once paintContent() takes the ring off.
    return QSize(qCeil(content + 48), qCeil(style_.buttonHeight + 2 * style_.focusRing));
}

void FullscreenWarningButton::paintContent(QPainter &painter, const PressState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    const double ring = style_.focusRing;
    const QRectF pill = QRectF(rect()).adjusted(ring, ring, -ring, -ring);
    const double radius = pill.height() / 2;
    if (state.focused) {
        painter.setPen(QPen(QColor::fromRgba(style_.buttonFocusRing), ring));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so an inset of 1 with the standard 2 px pen fills exactly
        // the reserve between the widget's edge and the pill.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius + 1, radius + 1);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(state.hovered ? style_.buttonHovered : style_.buttonFill));
    painter.drawRoundedRect(pill, radius, radius);

    const QString &label = fullscreen_warning_text::kReturn;
    const double labelWidth = style_.buttonText.width(label);
    // Glyph, gap and label are centred as one group, not the label alone.
    const double left =
        pill.center().x() - (style_.buttonGlyph + style_.buttonGlyphGap + labelWidth) / 2;
    const QRectF glyph(left, pill.center().y() - style_.buttonGlyph / 2.0, style_.buttonGlyph,
                       style_.buttonGlyph);
    LucidePainter(lucide::kMaximize, style_.buttonText.colour).paint(painter, glyph);
    style_.buttonText.paint(
        painter,
        QRectF(glyph.right() + style_.buttonGlyphGap, pill.top(), labelWidth + 2, pill.height()),
        Qt::AlignLeft | Qt::AlignVCenter, label);
}

} // namespace quorlan::sitting
