/*
 * Sizes and paints a text-only control, leaving taps and keys to RunnerPressable. Only the text
 * colour depends on the press state, so sizeHint can measure with a default state and hovering
 * does not change the size.
 */
#include "exam/launch/problem_banner_retry.h"

#include <QPainter>
#include <QtMath>

namespace quorlan::sitting {
namespace {
// Margin around the text for the focus outline, whose 2-wide line covers the outer 2 and leaves 1
// clear.
constexpr double kFocusPad = 3;
}

ProblemBannerRetry::ProblemBannerRetry(const ProblemBannerStyle &style, TapHandler onRetry,
                                       QWidget *parent)
    : RunnerPressable(QStringLiteral("runner.problem.retry"), parent)
    , style_(style) {
    setLabel(style_.retryLabel);
    setOnTap(std::move(onRetry));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

RunnerTextStyle ProblemBannerRetry::labelText(const PressState &state) const {
    // The line height is given as a ratio to this text's own size, so the control keeps the
    // message's line height of 20 even if retrySize changes.
    return runnerText(style_.retrySize,
                      {.colour = state.hovered ? style_.retryHovered : style_.retryColour,
                       .height = style_.messageLineHeight / style_.retrySize,
                       .weight = style_.retryWeight});
}

QSize ProblemBannerRetry::sizeHint() const {
    const RunnerTextStyle text = labelText({});
    return QSize(qCeil(text.width(style_.retryLabel) + 2 * kFocusPad),
                 qCeil(text.lineHeight() + 2 * kFocusPad));
}

void ProblemBannerRetry::paintContent(QPainter &painter, const PressState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kFocusPad, kFocusPad, -kFocusPad, -kFocusPad);
    if (state.focused) {
        painter.setPen(QPen(QColor::fromRgba(style_.focusColour), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
    labelText(state).paint(painter, box, Qt::AlignCenter, style_.retryLabel);
}

} // namespace quorlan::sitting
