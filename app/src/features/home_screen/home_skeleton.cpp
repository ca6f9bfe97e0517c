/*
 * Paints a column of rounded blocks from a list of heights, and fixes the widget's height to the
 * blocks plus their gaps so that the column fits exactly.
 */
#include "features/home_screen/home_skeleton.h"

#include <QPainter>
#include <QPainterPath>
#include <numeric>

namespace quorlan {

HomeSkeleton::HomeSkeleton(std::vector<int> heights, const HomeScreenStyle &style, QWidget *parent)
    : QWidget(parent)
    , style_(style)
    , heights_(std::move(heights)) {
    setObjectName(QStringLiteral("home.skeleton"));
    setAccessibleName(QStringLiteral("Loading your tests"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

QSize HomeSkeleton::sizeHint() const {
    // Gaps lie between blocks: heights 74, 74, 74 with a gap of 12 give 222 + 24 = 246. An empty
    // list is handled apart because size() - 1 would wrap around.
    const int gaps = heights_.empty() ? 0 : static_cast<int>(heights_.size() - 1);
    return {0, std::accumulate(heights_.begin(), heights_.end(), 0) + gaps * style_.placeholderGap};
}

void HomeSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double top = 0;
    for (int height : heights_) {
        QPainterPath block;
        block.addRoundedRect(QRectF(0, top, width(), height), style_.placeholderRadius,
                             style_.placeholderRadius);
        painter.fillPath(block, QColor::fromRgba(style_.placeholder));
        top += height + style_.placeholderGap;
    }
}

} // namespace quorlan
