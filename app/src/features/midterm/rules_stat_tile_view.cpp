/*
 * Lays out one figure of the rules page as a column and paints the quiet box behind it. The tile's
 * content is read once in the constructor and not kept, so a changed figure needs a new view.
 * Painting depends only on the shared style and palette, not on the tile.
 */
#include "features/midterm/rules_stat_tile_view.h"

#include "features/midterm/midterm_kit_style.h"
#include "features/midterm/rules_style.h"
#include "uikit/controls/icon_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorlan {

RulesStatTileView::RulesStatTileView(const RulesStatTile &tile, QWidget *parent)
    : QWidget(parent) {
    const RulesStyle &style = RulesStyle::standard();
    // Prefix for the names of the tile and its texts: the key "time" gives "rules.tile.time" and
    // "rules.tile.time.value".
    const QString key = QStringLiteral("rules.tile.") + tile.key;
    setObjectName(key);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(style.tilePadding, style.tilePadding, style.tilePadding,
                               style.tilePadding);
    column->setSpacing(4);
    auto *top = new QHBoxLayout();
    top->setSpacing(8);
    top->addWidget(new IconView(LucideIcon{tile.icon}, 16, midterm_palette::kBlue));
    // The stretch factor of 1 gives the label the width left over by the icon.
    top->addWidget(
        new MidtermText(
            key + QStringLiteral(".label"), tile.label.toUpper(),
            midtermText(11, {.colour = midterm_palette::kMuted, .weight = 700, .tracking = 0.08})),
        1);
    column->addLayout(top);
    column->addWidget(new MidtermText(key + QStringLiteral(".value"), tile.value,
                                      midtermText(20, {.weight = 700, .tracking = -0.025})));
    // Without a detail no widget is made, so no empty line or extra spacing remains under the
    // value.
    if (tile.detail)
        column->addWidget(new MidtermText(key + QStringLiteral(".detail"), *tile.detail,
                                          midtermText(12, {.colour = midterm_palette::kMuted})));
    // When the tile is made taller than its content, the extra height collects here and the texts
    // stay at the top.
    column->addStretch(1);
}

void RulesStatTileView::paintEvent(QPaintEvent *) {
    const RulesStyle &style = RulesStyle::standard();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset by half a pixel so that the 1-pixel border lies fully inside the widget. The fill
    // comes first and the border is drawn over its edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style.tileRadius,
                         style.tileRadius);
    painter.fillPath(shape, QColor::fromRgba(midterm_palette::kWash));
    painter.setPen(QPen(QColor::fromRgba(midterm_palette::kLine), 1));
    painter.drawPath(shape);
}

} // namespace quorlan
