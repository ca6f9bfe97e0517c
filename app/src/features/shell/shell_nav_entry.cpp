/*
 * Draws one icon-and-label entry and keeps its spoken label, tooltip and size hint in step with
 * its state. The setters return early when nothing changes; otherwise they refresh the labels and
 * ask for a repaint. Only the compact switch also tells the layout, since the badge takes no part
 * in the size hint. Painting goes from back to front: fill, icon, label, badge.
 */
#include "features/shell/shell_nav_entry.h"

#include "features/shell/shell_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace quorlan {

ShellNavEntry::ShellNavEntry(LucideIcon icon, const QString &label, TapHandler onTap,
                             QWidget *parent)
    : Pressable(parent)
    , style_(ShellStyle::standard())
    , icon_(icon)
    , label_(label) {
    setFocusRingRadius(style_.entryRadius);
    setFixedHeight(static_cast<int>(style_.entryHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setOnTap(std::move(onTap));
    refreshLabels();
}

void ShellNavEntry::setCompact(bool compact) {
    if (compact_ == compact)
        return;
    compact_ = compact;
    refreshLabels();
    updateGeometry();
    update();
}

void ShellNavEntry::setBadge(int count, const QString &spokenSuffix) {
    if (badge_ == count && badgeSuffix_ == spokenSuffix)
        return;
    badge_ = count;
    badgeSuffix_ = spokenSuffix;
    refreshLabels();
    update();
}

// The badge is only painted, so its count has to be put into the spoken label here: "Midterms"
// with badge 3 and suffix " available now" becomes "Midterms, 3 available now".
void ShellNavEntry::refreshLabels() {
    setSemanticLabel(
        badge_ > 0 ? QStringLiteral("%1, %2%3").arg(label_).arg(badge_).arg(badgeSuffix_) : label_);
    setToolTip(compact_ ? label_ : QString());
}

// Wide, the label's advance is added to 2 * 14 + 20 + 12 = 60 px; compact, the hint is a 44 px
// square. Rounding up keeps a fractional advance from costing the label its last pixel.
QSize ShellNavEntry::sizeHint() const {
    const QFontMetricsF metrics(style_.entryLabel.font(font()));
    const double width = compact_ ? style_.entryHeight
                                  : 2 * style_.entryPaddingX + style_.entryIconSize +
                                        style_.entryGap + metrics.horizontalAdvance(label_);
    return {static_cast<int>(std::ceil(width)), static_cast<int>(style_.entryHeight)};
}

void ShellNavEntry::paintContent(QPainter &painter, const PressableState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const bool selected = isSelected();
    if (selected || state.pressed || state.hovered) {
        // Selection wins over press and press over hover, so pressing a selected entry leaves its
        // fill unchanged.
        const QRgb fill = selected        ? style_.entrySelectedFill
                          : state.pressed ? style_.entryPressFill
                                          : style_.entryHoverFill;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(fill));
        painter.drawRoundedRect(box, style_.entryRadius, style_.entryRadius);
    }
    const QRgb colour = selected ? style_.entrySelectedText : style_.entryText;
    const double iconLeft =
        compact_ ? (box.width() - style_.entryIconSize) / 2 : style_.entryPaddingX;
    const QRectF iconBox(iconLeft, 0, style_.entryIconSize, box.height());
    icon_.paint(painter, iconBox, style_.entryIconSize, colour);

    const QFont badgeFont = style_.badgeText.font(font());
    const QString count = QString::number(badge_);
    // Never narrower than it is high: a narrow count gets a circle, a longer one a pill with 6 px
    // at each side.
    const double badgeWidth =
        std::max(style_.badgeHeight,
                 QFontMetricsF(badgeFont).horizontalAdvance(count) + 2 * style_.badgePaddingX);
    if (!compact_) {
        const double labelLeft = iconLeft + style_.entryIconSize + style_.entryGap;
        double labelRight = box.width() - style_.entryPaddingX;
        // The label's box gives up the badge's width and one gap, so it ends before the count.
        if (badge_ > 0)
            labelRight -= badgeWidth + style_.entryGap;
        style_.entryLabel.withColour(colour).paint(
            painter, font(), QRectF(labelLeft, 0, labelRight - labelLeft, box.height()),
            Qt::AlignLeft | Qt::AlignVCenter, label_);
    }
    if (badge_ <= 0)
        return;
    QRectF badgeBox(0, 0, badgeWidth, style_.badgeHeight);
    // In a compact entry 48 px wide the icon spans 14 to 34, so the badge starts at x 28 and y 3,
    // over the icon's right edge.
    if (compact_)
        badgeBox.moveTopLeft(
            QPointF(iconBox.right() - style_.badgeCompactOffset, style_.badgeCompactOffset / 2));
    else
        badgeBox.moveCenter(
            QPointF(box.width() - style_.entryPaddingX - badgeWidth / 2, box.height() / 2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(style_.badgeFill));
    painter.drawRoundedRect(badgeBox, style_.badgeHeight / 2, style_.badgeHeight / 2);
    style_.badgeText.paint(painter, font(), badgeBox, Qt::AlignCenter, count);
}

} // namespace quorlan
