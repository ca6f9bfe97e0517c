/*
 * Paints a white rounded box with a border and shadows behind one content widget, which a layout
 * insets by the given padding.
 */
#include "uikit/controls/app_card.h"

#include "uikit/theme/app_palette.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quorlan {

AppCard::AppCard(QWidget *content, QMargins padding, double radius, QRgb borderColour,
                 std::vector<BoxShadow> shadows, QWidget *parent)
    : QWidget(parent)
    , content_(content)
    , radius_(radius)
    , border_(borderColour)
    , shadows_(std::move(shadows)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding);
    // Makes the card the content's parent, so Qt deletes the content with the card.
    layout->addWidget(content);
}

void AppCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the pen's width so the border is not cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    BoxShadow::paint(painter, shadows_, box, radius_);
    painter.setPen(QPen(QColor::fromRgba(border_), 1));
    painter.setBrush(QColor::fromRgba(palette::kWhite));
    painter.drawRoundedRect(box, radius_, radius_);
}

} // namespace quorlan
