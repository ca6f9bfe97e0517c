/*
 * Draws a small text button with an icon before its label, on top of Pressable's hover and press
 * states. sizeHint() and paintContent() lay out the same padding, icon, gap and label separately,
 * so a change to one must be repeated in the other.
 */
#include "core/ui/app_link_button.h"

#include "core/theme/app_palette.h"
#include "core/theme/app_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace quorlan {

namespace {
constexpr double kPadX = 6;
constexpr double kPadY = 4;
constexpr double kGap = 5;
} // namespace

AppLinkButton::AppLinkButton(const QString &label, TapHandler onTap, LucideIcon icon, QRgb colour,
                             double fontSize, QWidget *parent)
    : Pressable(parent)
    , label_(label)
    , icon_(icon)
    , colour_(colour)
    , fontSize_(fontSize) {
    setFocusRingRadius(kRingRadius);
    setSemanticLabel(label);
    setExcludeSemantics(true);
    // Fixed both ways, so a layout keeps the button at its sizeHint().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnTap(std::move(onTap));
}

QFont AppLinkButton::labelFont() const {
    return AppText::caption().withSize(fontSize_).withWeight(800).font(font());
}

QRgb AppLinkButton::currentColour() const {
    return state().hovered ? palette::kInk : colour_;
}

QSize AppLinkButton::sizeHint() const {
    const QFontMetricsF metrics(labelFont());
    // The icon is as wide as the font size. At size 12 with a label 50 wide this gives 12 + 12 + 5
    // + 50 = 79.
    const double width = 2 * kPadX + fontSize_ + kGap + metrics.horizontalAdvance(label_);
    const double height = 2 * kPadY + fontSize_ * AppText::caption().height;
    // Rounded up, since losing a fraction of a pixel could clip the label.
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void AppLinkButton::paintContent(QPainter &painter, const PressableState &state) {
    const QRectF box(rect());
    // When the button is both pressed and hovered, the press colour wins.
    if (state.pressed || state.hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(
            QColor::fromRgba(state.pressed ? palette::kPressGrey : palette::kHoverGrey));
        painter.drawRoundedRect(box, kRingRadius, kRingRadius);
    }
    const QRgb colour = currentColour();
    icon_.paint(painter, QRectF(kPadX, 0, fontSize_, height()), fontSize_, colour);
    painter.setFont(labelFont());
    painter.setPen(QColor::fromRgba(colour));
    // At size 12 the label starts at 6 + 12 + 5 = 23, right after the icon and the gap.
    painter.drawText(QRectF(kPadX + fontSize_ + kGap, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, label_);
}

} // namespace quorlan
