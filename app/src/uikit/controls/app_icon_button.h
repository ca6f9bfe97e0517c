#pragma once

#include "uikit/controls/icon_button_style.h"
#include "uikit/controls/pressable.h"
#include "uikit/theme/lucide_icon.h"

namespace quorlan {

// A square icon button with a tooltip, which is also its spoken label.
// Its look is a IconButtonStyle, kept by reference: a variant is another
// long-lived instance, never a temporary.
class AppIconButton : public Pressable {
    Q_OBJECT

public:
    AppIconButton(LucideIcon icon, TapHandler onTap, const QString &tooltip, double side,
                  QRgb colour, const IconButtonStyle &style = IconButtonStyle::standard(),
                  QWidget *parent = nullptr);

    LucideIcon icon() const { return icon_; }
    double side() const { return side_; }
    double iconSize() const;
    QRgb iconColour() const;
    double opacity() const { return hasTapHandler() ? 1.0 : style_.disabledOpacity; }
    const IconButtonStyle &style() const { return style_; }

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressableState &state) override;

private:
    const IconButtonStyle &style_;
    LucideIcon icon_;
    double side_;
    QRgb colour_;
};

} // namespace quorlan
