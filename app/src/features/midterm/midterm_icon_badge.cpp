/*
 * Draws a fixed-size square badge: the tone selects one of two shared colour pairs, the ground
 * fills a rounded box and the icon goes over it in the ink.
 */
#include "features/midterm/midterm_icon_badge.h"

#include "features/midterm/midterm_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace quorlan {

const IconBadgeStyle &IconBadgeStyle::of(BadgeTone tone) {
    // Both styles are built once and handed out by reference; the radius is not named, so it keeps
    // its default of 12.
    static const IconBadgeStyle red{.ink = midterm_palette::kRed,
                                    .ground = midterm_palette::kRedPale};
    static const IconBadgeStyle blue{.ink = midterm_palette::kBlue,
                                     .ground = midterm_palette::kBluePale};
    return tone == BadgeTone::red ? red : blue;
}

IconBadge::IconBadge(LucideIcon icon, BadgeTone tone, int boxSize, int iconSize, QWidget *parent)
    : QWidget(parent)
    , icon_(icon)
    , tone_(tone)
    , iconSize_(iconSize) {
    setFixedSize(boxSize, boxSize);
    // Mouse events pass through to whatever lies under the badge.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconBadge::paintEvent(QPaintEvent *) {
    const IconBadgeStyle &style = IconBadgeStyle::of(tone_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), style.radius, style.radius);
    painter.fillPath(box, QColor::fromRgba(style.ground));
    icon_.paint(painter, QRectF(rect()), iconSize_, style.ink);
}

} // namespace quorlan
