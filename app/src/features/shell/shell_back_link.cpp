/*
 * Draws a tappable link made of a left chevron and a label, and sizes it to its text. sizeHint()
 * and paintContent() have to agree on the padding, icon, gap and text size, or the label no longer
 * fits.
 */
#include "features/shell/shell_back_link.h"

#include "features/shell/shell_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace quorlan {

ShellBackLink::ShellBackLink(const QString &label, TapHandler action, double textSize,
                             QWidget *parent)
    : Pressable(parent)
    , style_(ShellStyle::standard())
    , label_(label)
    , textSize_(textSize) {
    setObjectName(QStringLiteral("shell.backLink"));
    setSemanticLabel(label);
    setFocusPolicy(Qt::StrongFocus);
    setFocusRingRadius(style_.backLinkRadius);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnTap(std::move(action));
}

QFont ShellBackLink::labelFont() const {
    return style_.backLink.withSize(textSize_).font(font());
}

QSize ShellBackLink::sizeHint() const {
    // Padding of 8 on both sides, an icon of 18, a gap of 4 and a label of 61.3 make 99.3, rounded
    // up to 100.
    const double width = 2 * style_.backLinkPaddingX + iconSize() + style_.backLinkGap +
                         QFontMetricsF(labelFont()).horizontalAdvance(label_);
    // The style's height is a factor of the text size: 15 at 1.4 gives a line of 21.
    const double height = 2 * style_.backLinkPaddingY + textSize_ * style_.backLink.height;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void ShellBackLink::paintContent(QPainter &painter, const PressableState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRgb colour =
        state.hovered || state.pressed ? style_.backLinkHover : style_.backLink.colour;
    const QRectF iconBox(style_.backLinkPaddingX, 0, iconSize(), height());
    style_.chevronLeftIcon.paint(painter, iconBox, iconSize(), colour);
    // The text box is as wide as the whole link and so reaches past its right edge; left alignment
    // keeps the label beside the icon.
    style_.backLink.withSize(textSize_).withColour(colour).paint(
        painter, font(), QRectF(iconBox.right() + style_.backLinkGap, 0, width(), height()),
        Qt::AlignLeft | Qt::AlignVCenter, label_);
}

} // namespace quorlan
