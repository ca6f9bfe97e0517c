/*
 * Declares a widget whose icon, size and colour are set at construction and have no setters.
 */
#pragma once

#include "uikit/theme/lucide_icon.h"

#include <QWidget>

namespace quorlan {

// One icon glyph at a fixed size.
class IconView : public QWidget {
    Q_OBJECT

public:
    IconView(LucideIcon icon, double size, QRgb colour, QWidget *parent = nullptr);

    LucideIcon icon() const { return icon_; }
    QRgb colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LucideIcon icon_;
    // Kept unrounded for painting, while the widget's side is rounded up.
    double size_;
    QRgb colour_;
};

} // namespace quorlan
