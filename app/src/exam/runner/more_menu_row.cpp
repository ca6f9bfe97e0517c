/*
 * Paints one menu entry and passes its tap on. The row keeps its own copy of the item, so it does
 * not depend on the list it was built from, and a changed label or active mark needs a new row.
 * Painting goes from back to front: hover ground, focus ring, glyph, label.
 */
#include "exam/runner/more_menu_row.h"

#include "exam/runner/runner_icons_painter.h"
#include "exam/runner/runner_style_palette.h"
#include "exam/runner/runner_style_text.h"

#include <QPainter>

namespace quorlan::sitting {
namespace {

constexpr double kPaddingX = 16;
constexpr double kGlyphSize = 16;
constexpr double kGlyphGap = 12;

} // namespace

MoreMenuRow::MoreMenuRow(const MoreMenuItem &item, TapHandler onTap, QWidget *parent)
    : RunnerPressable(QStringLiteral("more.") + item.id, parent)
    , item_(item) {
    setLabel(item.label);
    setSelected(item.active);
    setOnTap(std::move(onTap));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MoreMenuRow::sizeHint() const {
    return QSize(240, kHeight);
}

void MoreMenuRow::paintContent(QPainter &painter, const PressState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    if (state.hovered)
        painter.fillRect(rect(), QColor::fromRgba(runner_palette::kSlate50));
    if (state.focused) {
        painter.setPen(QPen(QColor::fromRgba(runner_palette::kFocusBlue), 2));
        painter.setBrush(Qt::NoBrush);
        // Inset by 1 at the top and bottom so that the 2 px pen is not cut off at the row's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 1, -3, -1), 6, 6);
    }
    const QRgb colour = item_.active ? runner_palette::kBlueActive : runner_palette::kSlate700;
    const QRectF glyph(kPaddingX, (height() - kGlyphSize) / 2, kGlyphSize, kGlyphSize);
    if (item_.glyph)
        LucidePainter(*item_.glyph, colour).paint(painter, glyph);
    // The label starts at 16 + 16 + 12 = 44, which leaves it 240 - 44 - 16 = 180 px in a 240 px
    // row.
    const double left = glyph.right() + kGlyphGap;
    runnerText(14, {.colour = colour, .weight = 600})
        .paint(painter, QRectF(left, 0, width() - left - kPaddingX, height()),
               Qt::AlignLeft | Qt::AlignVCenter, item_.label);
}

} // namespace quorlan::sitting
