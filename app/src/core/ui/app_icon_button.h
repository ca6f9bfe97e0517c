/*
 * Declares a Pressable that shows one icon in a square whose side the caller chooses. Icon, side
 * and colour come in through the constructor and have no setters here.
 */
#pragma once

#include "core/theme/lucide_icon.h"
#include "core/ui/pressable.h"

namespace quorlan {

// A square icon button with a tooltip, which is also its spoken label.
class AppIconButton : public Pressable {
    Q_OBJECT

public:
    static constexpr double kRingRadius = 8;
    static constexpr double kMaxIconSize = 20;

    AppIconButton(LucideIcon icon, TapHandler onTap, const QString &tooltip, double side,
                  QRgb colour, QWidget *parent = nullptr);

    LucideIcon icon() const { return icon_; }
    double side() const { return side_; }
    double iconSize() const;
    QRgb iconColour() const;
    // Worked out on each call, so it follows the tap handler: without one the button is dimmed to
    // 0.4.
    double opacity() const { return hasTapHandler() ? 1.0 : 0.4; }

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressableState &state) override;

private:
    LucideIcon icon_;
    double side_;
    QRgb colour_;
};

} // namespace quorlan
