/*
 * Draws one icon-font glyph as centred text and hands the painter back with the state it came
 * with.
 */
#include "uikit/theme/lucide_icon.h"

#include "uikit/theme/app_fonts.h"

#include <QPainter>

namespace quorlan {

void LucideIcon::paint(QPainter &painter, const QRectF &box, double size, QRgb colour) const {
    if (isNull())
        return;
    painter.save();
    QFont font(AppFonts::kIconFamily);
    font.setPixelSize(qMax(1, qRound(size)));
    // Without merging, a code point the icon font lacks is not borrowed from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(colour));
    const char32_t text[] = {codePoint};
    painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(text, 1));
    painter.restore();
}

} // namespace quorlan
