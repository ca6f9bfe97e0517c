#include "exam/runner/more_menu_button.h"

#include "exam/runner/runner_icons_painter.h"
#include "exam/runner/runner_style_palette.h"
#include "exam/runner/runner_style_text.h"

#include <QPainter>

namespace quorlan::sitting {
namespace {

const QString kLabel = QStringLiteral("More");
constexpr double kGlyphSize = 20;
constexpr double kGap = 2;
constexpr double kPaddingX = 8;
constexpr double kPaddingY = 6;

RunnerTextStyle labelText(QRgb colour) {
    return runnerText(12, {.colour = colour, .height = 1.3, .weight = 600});
}

} // namespace

MoreMenuButton::MoreMenuButton(TapHandler onTap, QWidget *parent)
    : RunnerPressable(QStringLiteral("header.more"), parent) {
    setLabel(kLabel);
    setSelected(false);
    setOnTap(std::move(onTap));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MoreMenuButton::sizeHint() const {
    const RunnerTextStyle label = labelText(runner_palette::kSlate900);
    return QSize(qCeil(std::max(kGlyphSize, label.width(kLabel)) + 2 * kPaddingX),
                 qCeil(kGlyphSize + kGap + label.lineHeight() + 2 * kPaddingY));
}

void MoreMenuButton::paintContent(QPainter &painter, const PressState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    if (state.focused) {
        painter.setPen(QPen(QColor::fromRgba(runner_palette::kFocusBlue), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
    const QRgb colour = state.hovered ? runner_palette::kSlate600 : runner_palette::kSlate900;
    const RunnerTextStyle label = labelText(colour);
    LucidePainter(lucide::kEllipsisVertical, colour)
        .paint(painter, QRectF((width() - kGlyphSize) / 2, kPaddingY, kGlyphSize, kGlyphSize));
    label.paint(painter, QRectF(0, kPaddingY + kGlyphSize + kGap, width(), label.lineHeight()),
                Qt::AlignHCenter | Qt::AlignVCenter, kLabel);
}

} // namespace quorlan::sitting
