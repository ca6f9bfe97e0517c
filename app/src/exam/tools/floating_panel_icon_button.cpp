/*
 * Draws a square icon button whose colours depend on the panel's theme and on whether it is
 * hovered or focused. The base class receives the label and the tap handler and passes the press
 * state to paintContent. Theme and glyph are fixed at construction, so a change of either takes a
 * new button.
 */
#include "exam/tools/floating_panel_icon_button.h"

#include "exam/runner/runner_icons_painter.h"
#include "exam/tools/floating_panel_style.h"

#include <QPainter>
#include <QPainterPath>

namespace quorlan::sitting {

namespace style = floating_panel_style;

PanelIconButton::PanelIconButton(const PanelIconButtonConfig &config, bool dark, QWidget *parent)
    : RunnerPressable(config.key, parent)
    , glyph_(config.glyph)
    , dark_(dark) {
    setLabel(config.buttonLabel);
    setOnTap(config.onPressed);
    // The side is 16 + 2 * 2 = 20, which the title bar relies on when it reads the button's width
    // and height.
    setFixedSize(sizeHint());
}

QSize PanelIconButton::sizeHint() const {
    const int side = style::kIconSize + 2 * style::kIconPad;
    return {side, side};
}

void PanelIconButton::paintContent(QPainter &painter, const PressState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    // Focus lights the button like hovering, so keyboard users see where they are.
    const bool lit = state.hovered || state.focused;
    if (lit) {
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), style::kIconRadius, style::kIconRadius);
        painter.fillPath(box, QColor::fromRgba(dark_ ? style::kIconDarkHoverBackground
                                                     : style::kIconLightHoverBackground));
    }
    QRgb ink = dark_ ? style::kIconDark : style::kIconLight;
    if (lit) {
        ink = dark_ ? style::kIconDarkHover : style::kIconLightHover;
    }
    // The glyph is held by pointer and not owned, so it must outlive the button. With none, only
    // the background is drawn.
    if (glyph_ != nullptr) {
        const LucidePainter icon(*glyph_, ink);
        icon.paint(painter,
                   QRectF(style::kIconPad, style::kIconPad, style::kIconSize, style::kIconSize));
    }
}

} // namespace quorlan::sitting
