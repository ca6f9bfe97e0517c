#pragma once

#include "uikit/theme/lucide_icon.h"

#include <QRgb>
#include <QWidget>

namespace quorlan {

// Red marks failures and warnings (errors, termination, leaving the
// window); blue marks ordinary steps.
enum class BadgeTone { red, blue };

struct IconBadgeStyle {
    QRgb ink;
    QRgb ground;
    double radius = 12;

    static const IconBadgeStyle &of(BadgeTone tone);
};

// An icon on a pale square with round corners, at the head of a midterm
// card. Decoration: hidden from assistive technology, transparent to the
// pointer.
class IconBadge : public QWidget {
    Q_OBJECT

public:
    IconBadge(LucideIcon icon, BadgeTone tone, int boxSize = 48, int iconSize = 24,
              QWidget *parent = nullptr);

    LucideIcon icon() const { return icon_; }
    BadgeTone tone() const { return tone_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LucideIcon icon_;
    BadgeTone tone_;
    int iconSize_;
};

} // namespace quorlan
