/*
 * Builds a font from a style and the caller's ambient font, then draws and measures with that same
 * font, so a measured width matches the painted run. The copying methods leave the original style
 * unchanged, so a shared style can be varied per use.
 */
#include "uikit/theme/text_style.h"

#include <QFontMetricsF>
#include <QPainter>

namespace quorlan {

QFont TextStyle::font(const QFont &ambient) const {
    QFont result = ambient;
    // Fonts get whole pixels: a size of 13.5 becomes 14, while lineHeight() still multiplies the
    // unrounded size.
    result.setPixelSize(qRound(size));
    result.setWeight(static_cast<QFont::Weight>(weight));
    result.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return result;
}

void TextStyle::paint(QPainter &painter, const QFont &ambient, const QRectF &box, int flags,
                      const QString &text) const {
    // The save and restore keep the style's font and pen from leaking into later drawing.
    painter.save();
    painter.setFont(font(ambient));
    painter.setPen(QColor::fromRgba(colour));
    painter.drawText(box, flags, text);
    painter.restore();
}

double TextStyle::width(const QFont &ambient, const QString &text) const {
    return QFontMetricsF(font(ambient)).horizontalAdvance(text);
}

TextStyle TextStyle::withSize(double value) const {
    TextStyle copy = *this;
    copy.size = value;
    return copy;
}

TextStyle TextStyle::withWeight(int value) const {
    TextStyle copy = *this;
    copy.weight = value;
    return copy;
}

TextStyle TextStyle::withColour(QRgb value) const {
    TextStyle copy = *this;
    copy.colour = value;
    return copy;
}

TextStyle TextStyle::withHeight(double value) const {
    TextStyle copy = *this;
    copy.height = value;
    return copy;
}

TextStyle TextStyle::withLetterSpacing(double value) const {
    TextStyle copy = *this;
    copy.letterSpacing = value;
    return copy;
}

} // namespace quorlan
