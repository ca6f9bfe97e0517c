/*
 * Draws a square icon button over the tap, hover and press behaviour of its base class. The
 * constructor fixes the widget size and hands over the tap handler, whose presence later decides
 * the opacity. On each paint the style supplies the fill, and the icon size and colour are worked
 * out afresh.
 */
#include "uikit/controls/app_icon_button.h"

#include <QPainter>
#include <cmath>

namespace quorlan {

AppIconButton::AppIconButton(LucideIcon icon, TapHandler onTap, const QString &tooltip, double side,
                             QRgb colour, const IconButtonStyle &style, QWidget *parent)
    : Pressable(parent)
    , style_(style)
    , icon_(icon)
    , side_(side)
    , colour_(colour) {
    setFocusRingRadius(style_.radius);
    setSemanticLabel(tooltip);
    setExcludeSemantics(true);
    setToolTip(tooltip);
    // Rounded up so a fractional side is not cut off: 30.5 gives a 31 pixel widget, while painting
    // keeps to 30.5.
    const int pixels = static_cast<int>(std::ceil(side));
    setFixedSize(pixels, pixels);
    setOnTap(std::move(onTap));
}

double AppIconButton::iconSize() const {
    return std::min(style_.iconShare * side_, style_.maxIconSize);
}

QRgb AppIconButton::iconColour() const {
    return state().hovered ? style_.hoverIcon : colour_;
}

QSize AppIconButton::sizeHint() const {
    const int pixels = static_cast<int>(std::ceil(side_));
    return {pixels, pixels};
}

void AppIconButton::paintContent(QPainter &painter, const PressableState &state) {
    // Set before anything is drawn, so fill and icon dim together when there is no tap handler.
    painter.setOpacity(opacity());
    const QRectF box(0, 0, side_, side_);
    if (state.pressed || state.hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(state.pressed ? style_.pressFill : style_.hoverFill));
        painter.drawRoundedRect(box, style_.radius, style_.radius);
    }
    icon_.paint(painter, box, iconSize(), iconColour());
}

} // namespace quorlan
