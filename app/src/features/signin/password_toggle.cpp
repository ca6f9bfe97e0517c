/*
 * Draws the show/hide button of the password field and keeps its tooltip, semantic label and icon
 * in step with one flag. A tap only runs the handler given at construction; the flag changes when
 * the owner calls setObscured, which asks for a repaint, and painting picks the icon from it.
 */
#include "features/signin/password_toggle.h"

#include "features/signin/sign_in_style.h"
#include "uikit/controls/icon_button_style.h"

#include <QPainter>

namespace quorlan {

PasswordToggle::PasswordToggle(TapHandler onTap, QWidget *parent)
    : Pressable(parent)
    , style_(SignInStyle::standard()) {
    setObjectName(QStringLiteral("signin.passwordToggle"));
    setFocusRingRadius(IconButtonStyle::standard().radius);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnTap(std::move(onTap));
    obscured_ = false;
    setObscured(true);
}

void PasswordToggle::setObscured(bool obscured) {
    // An equal flag alone is no reason to skip: while the tooltip is empty the labels have not
    // been set yet.
    if (obscured_ == obscured && !toolTip().isEmpty())
        return;
    obscured_ = obscured;
    const QString label =
        obscured ? QStringLiteral("Show password") : QStringLiteral("Hide password");
    setToolTip(label);
    setSemanticLabel(label);
    update();
}

QSize PasswordToggle::sizeHint() const {
    const int side = static_cast<int>(style_.toggleSide);
    return {side, side};
}

void PasswordToggle::paintContent(QPainter &painter, const PressableState &state) {
    const IconButtonStyle &look = IconButtonStyle::standard();
    painter.setRenderHint(QPainter::Antialiasing);
    // A press is normally also a hover, so the press fill is chosen first; the icon colour follows
    // the hover alone.
    if (state.pressed || state.hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(state.pressed ? look.pressFill : look.hoverFill));
        painter.drawRoundedRect(QRectF(rect()), look.radius, look.radius);
    }
    const double iconSize = std::min(style_.toggleSide * look.iconShare, look.maxIconSize);
    const LucideIcon icon = obscured_ ? style_.showIcon : style_.hideIcon;
    icon.paint(painter, QRectF(rect()), iconSize,
               state.hovered ? look.hoverIcon : style_.toggleIcon);
}

} // namespace quorlan
