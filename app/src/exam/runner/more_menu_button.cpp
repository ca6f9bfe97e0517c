/*
 * Builds the header's More button on the shared tool button, supplying its key, its label and a
 * painter for the vertical ellipsis.
 */
#include "exam/runner/more_menu_button.h"

#include "exam/runner/runner_icons_glyph.h"
#include "exam/runner/runner_icons_painter.h"

#include <QPainter>

namespace quorlan::sitting {

MoreMenuButton::MoreMenuButton(TapHandler onTap, QWidget *parent, const ExamHeaderStyle &style)
    : ToolButton(
          QStringLiteral("header.more"), QStringLiteral("More"),
          [size = style.moreGlyph](QPainter &painter, const QRectF &box, QRgb colour) {
              // A square of the style's glyph size, centred in box; size is captured by value, so
              // painting needs no reference to the style.
              const QRectF inner(box.center().x() - size / 2.0, box.center().y() - size / 2.0, size,
                                 size);
              LucidePainter(lucide::kEllipsisVertical, colour).paint(painter, inner);
          },
          parent, style) {
    setOnTap(std::move(onTap));
}

} // namespace quorlan::sitting
