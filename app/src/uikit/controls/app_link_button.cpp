/*
 * Draws an icon followed by a text label as a compact tappable link. The size hint and the
 * painting add up the same paddings, icon width and gap, so a change to one must be made in the
 * other. Both also take the font from the same helper, which keeps the measured width true to the
 * drawn text.
 */
#include "uikit/controls/app_link_button.h"

#include "uikit/theme/app_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace quorlan {

AppLinkButton::AppLinkButton(const QString &label, TapHandler onTap, LucideIcon icon, QRgb colour,
                             double fontSize, const LinkButtonStyle &style, QWidget *parent)
    : Pressable(parent)
    , style_(style)
    , label_(label)
    , icon_(icon)
    , colour_(colour)
    , fontSize_(fontSize) {
    setFocusRingRadius(style_.radius);
    setSemanticLabel(label);
    setExcludeSemantics(true);
    // Fixed both ways, so a layout holds the link at its size hint and does not stretch it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnTap(std::move(onTap));
}

QFont AppLinkButton::labelFont() const {
    return AppText::caption().withSize(fontSize_).withWeight(style_.weight).font(font());
}

QRgb AppLinkButton::currentColour() const {
    return state().hovered ? style_.hoverColour : colour_;
}

QSize AppLinkButton::sizeHint() const {
    // The icon takes a square of the font size. With padding 6, font size 12, gap 4 and a text
    // 50.3 wide, the width is 12 + 12 + 4 + 50.3 = 78.3, rounded up to 79 so the last glyph fits.
    const QFontMetricsF metrics(labelFont());
    const double width =
        2 * style_.paddingX + fontSize_ + style_.gap + metrics.horizontalAdvance(label_);
    const double height = 2 * style_.paddingY + fontSize_ * AppText::caption().height;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void AppLinkButton::paintContent(QPainter &painter, const PressableState &state) {
    const QRectF box(rect());
    if (state.pressed || state.hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(state.pressed ? style_.pressFill : style_.hoverFill));
        painter.drawRoundedRect(box, style_.radius, style_.radius);
    }
    const QRgb colour = currentColour();
    icon_.paint(painter, QRectF(style_.paddingX, 0, fontSize_, height()), fontSize_, colour);
    painter.setFont(labelFont());
    painter.setPen(QColor::fromRgba(colour));
    painter.drawText(QRectF(style_.paddingX + fontSize_ + style_.gap, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, label_);
}

} // namespace quorlan
