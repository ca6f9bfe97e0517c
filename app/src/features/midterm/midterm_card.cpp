/*
 * Lays out one child inside a painted card and keeps room around the card for its shadows. The
 * constructor adds the shadows' reach to the padding for the layout margins, and cardRect takes
 * the same reach off the widget for painting. Both must use the same figure, or the child would no
 * longer sit the padding's distance inside the drawn box.
 */
#include "features/midterm/midterm_card.h"

#include "features/midterm/midterm_kit_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace quorlan {
namespace {

// How far the shadows reach beyond the card on each side.
int shadowReach(const std::vector<BoxShadow> &shadows) {
    // One reach serves all four sides, so the larger offset counts. For page() the shadows give 3
    // + 0 + 1 = 4 and 12 - 4 + 8 = 16, so the reach is 16; an empty list gives 0.
    double reach = 0;
    for (const BoxShadow &shadow : shadows) {
        const double extent = shadow.blur + shadow.spread;
        reach = std::max(
            reach, extent + std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y())));
    }
    return static_cast<int>(std::ceil(reach));
}

} // namespace

const MidtermCardStyle &MidtermCardStyle::page() {
    static const MidtermCardStyle style{
        .padding = 40,
        .radius = 16,
        .border = midterm_palette::kLine,
        .fill = midterm_palette::kWhite,
        .shadows = {{.colour = 0x0F0F172A, .offset = {0, 1}, .blur = 3, .spread = 0},
                    {.colour = 0x0A0F172A, .offset = {0, 8}, .blur = 12, .spread = -4}},
    };
    return style;
}

const MidtermCardStyle &MidtermCardStyle::inner() {
    static const MidtermCardStyle style{
        .padding = 24,
        .radius = 12,
        .border = midterm_palette::kLine,
        .fill = midterm_palette::kWhite,
        .shadows = {},
    };
    return style;
}

MidtermCard::MidtermCard(QWidget *child, const MidtermCardStyle &style, QWidget *parent)
    : QWidget(parent)
    , style_(style)
    , child_(child) {
    const int reach = shadowReach(style_.shadows);
    const int inset = reach + style_.padding;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(0);
    // The layout makes the child a child of this card, which from then on deletes it.
    layout->addWidget(child);
}

QRectF MidtermCard::cardRect() const {
    const double reach = shadowReach(style_.shadows);
    return QRectF(rect()).adjusted(reach, reach, -reach, -reach);
}

void MidtermCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = cardRect();
    // Shadows go first, so the fill covers whatever part of them falls under the card.
    BoxShadow::paint(painter, style_.shadows, box, style_.radius);
    QPainterPath outline;
    // Half a pixel inwards, the 1-pixel border lies on whole pixels and within the box.
    const QRectF edge = box.adjusted(0.5, 0.5, -0.5, -0.5);
    outline.addRoundedRect(edge, style_.radius, style_.radius);
    painter.fillPath(outline, QColor::fromRgba(style_.fill));
    painter.setPen(QPen(QColor::fromRgba(style_.border), 1));
    painter.drawPath(outline);
}

} // namespace quorlan
