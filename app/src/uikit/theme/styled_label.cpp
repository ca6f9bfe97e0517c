/*
 * Applies a text style to a Qt label through its font and palette; the style's line height is
 * stored but not applied here.
 */
#include "uikit/theme/styled_label.h"

namespace quorlan {

StyledLabel::StyledLabel(const QString &text, const TextStyle &style, QWidget *parent)
    : QLabel(text, parent) {
    // Markup in the text is shown literally instead of being detected as rich text.
    setTextFormat(Qt::PlainText);
    setTextStyle(style);
}

void StyledLabel::setTextStyle(const TextStyle &style) {
    style_ = style;
    // Only the style's own properties are set; the family stays inherited.
    QFont partial;
    partial.setPixelSize(qRound(style.size));
    partial.setWeight(static_cast<QFont::Weight>(style.weight));
    partial.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    setFont(partial);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor::fromRgba(style.colour));
    colours.setColor(QPalette::Text, QColor::fromRgba(style.colour));
    setPalette(colours);
}

} // namespace quorlan
