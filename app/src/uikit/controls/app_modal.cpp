/*
 * Builds and paints a modal card out of child widgets. The constructor stacks a header, the body
 * and, if there are actions, an action bar in one column; the layout then gives them their
 * geometry. Painting reads that geometry back to place the divider lines and the bar's fill, so
 * the children themselves need no frame of their own. A host asks for the card's rectangle within
 * an area and applies it itself.
 */
#include "uikit/controls/app_modal.h"

#include "uikit/controls/app_icon_button.h"
#include "uikit/controls/box_shadow.h"
#include "uikit/controls/clamped_label.h"
#include "uikit/controls/end_wrap_layout.h"
#include "uikit/controls/icon_view.h"
#include "uikit/theme/app_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorlan {

namespace {

// A rounded square in a faint tint of the icon's own colour, with the icon centred on it. It holds
// the style by reference, so the style must outlive the tile.
class IconTile : public QWidget {
public:
    IconTile(LucideIcon icon, QRgb colour, const ModalStyle &style)
        : colour_(colour)
        , style_(style) {
        setFixedSize(style_.tileSide, style_.tileSide);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new IconView(icon, style_.tileIconSize, colour), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = QColor::fromRgba(colour_);
        // Replaces whatever alpha the colour carried, so the tint has the same strength for each
        // icon colour.
        tint.setAlphaF(style_.tileTint);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(rect()), style_.tileRadius, style_.tileRadius);
    }

private:
    QRgb colour_;
    const ModalStyle &style_;
};

} // namespace

AppModal::AppModal(const QString &title, QWidget *body, std::function<void()> onClose,
                   Options options, QWidget *parent)
    : QWidget(parent)
    , style_(ModalStyle::standard())
    , options_(std::move(options))
    , body_(body) {
    setObjectName(QStringLiteral("kit.modal"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Made without a parent; adding it to the column below makes the modal its owner. The body
    // passes to the modal in the same way.
    header_ = new QWidget;
    auto *row = new QHBoxLayout(header_);
    row->setContentsMargins(style_.headerPadding);
    row->setSpacing(style_.headerSpacing);
    // The danger option changes nothing but this icon's colour, so it has no effect on a modal
    // without an icon.
    if (options_.icon) {
        const QRgb colour = options_.danger ? style_.dangerIconColour : style_.iconColour;
        row->addWidget(new IconTile(*options_.icon, colour, style_), 0, Qt::AlignTop);
    }
    auto *titles = new QVBoxLayout;
    titles->setSpacing(style_.titleSpacing);
    title_ = new ClampedLabel(title, AppText::dialogTitle(), style_.maxTitleLines);
    title_->setObjectName(QStringLiteral("kit.modal.title"));
    titles->addWidget(title_);
    if (options_.subtitle) {
        auto *subtitle = new StyledLabel(*options_.subtitle, style_.subtitle);
        subtitle->setObjectName(QStringLiteral("kit.modal.subtitle"));
        subtitle->setWordWrap(true);
        titles->addWidget(subtitle);
    }
    row->addLayout(titles, 1);
    close_ = new AppIconButton(LucideIcon{LucideIcon::kClose}, std::move(onClose),
                               QStringLiteral("Close"), style_.closeSide, style_.closeColour);
    close_->setObjectName(QStringLiteral("kit.modal.close"));
    row->addWidget(close_, 0, Qt::AlignTop);
    column->addWidget(header_);

    auto *bodyBox = new QVBoxLayout;
    bodyBox->setContentsMargins(options_.bodyPadding);
    bodyBox->addWidget(body_);
    // The stretch of 1 gives spare height to the body, while the header and action bar have none.
    column->addLayout(bodyBox, 1);

    // With no actions the bar pointer stays null, which is what hasActionBar() and the painting
    // test for.
    if (!options_.actions.empty()) {
        actionBar_ = new QWidget;
        actionBar_->setObjectName(QStringLiteral("kit.modal.actions"));
        // Packed against the right; buttons that do not fit wrap below.
        auto *actions =
            new EndWrapLayout(style_.actionSpacing, style_.actionLineSpacing, actionBar_);
        actions->setContentsMargins(style_.actionBarPadding);
        for (QWidget *action : options_.actions)
            actions->addWidget(action);
        column->addWidget(actionBar_);
    }
    setMaximumWidth(static_cast<int>(options_.maxWidth));
    if (options_.maxHeight)
        setMaximumHeight(static_cast<int>(*options_.maxHeight));
}

// Width is settled first, because wrapped text grows taller as it narrows and the height must be
// asked for that width. With a maximum of 512 and a margin of 20, an area 600 wide gives 512 and
// one 400 wide gives 360. The height is then capped by the area and by the optional maximum, and
// neither side goes below zero.
QRect AppModal::placeIn(const QSize &area) const {
    const int width =
        std::min<int>(static_cast<int>(options_.maxWidth), area.width() - 2 * style_.margin);
    int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    height = std::min(height, area.height() - 2 * style_.margin);
    if (options_.maxHeight)
        height = std::min(height, static_cast<int>(*options_.maxHeight));
    QRect place(0, 0, std::max(0, width), std::max(0, height));
    place.moveCenter(QRect(QPoint(), area).center());
    return place;
}

void AppModal::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the one pixel outline covers whole pixels and stays inside the
    // widget.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, style_.radius, style_.radius);
    painter.fillPath(shape, QColor::fromRgba(style_.fill));
    painter.save();
    // Keeps the square corners of the action bar's fill and the ends of the dividers inside the
    // rounded card.
    painter.setClipPath(shape);
    painter.setPen(QPen(QColor::fromRgba(style_.line), 1));
    // QRect::bottom() is the last row inside the rectangle, so a header 60 high at the top gives
    // 59, and 59.5 centres the line on that row.
    const double headerBottom = header_->geometry().bottom() + 0.5;
    painter.drawLine(QPointF(0, headerBottom), QPointF(width(), headerBottom));
    if (actionBar_ != nullptr) {
        const QRectF bar(actionBar_->geometry());
        painter.fillRect(bar, QColor::fromRgba(style_.actionBarFill));
        painter.drawLine(bar.topLeft() + QPointF(0, 0.5), bar.topRight() + QPointF(0, 0.5));
    }
    // The clip must go before the outline is drawn, or the outer half of its stroke would be lost.
    // Drawing it last also keeps the bar's fill from covering it.
    painter.restore();
    painter.setPen(QPen(QColor::fromRgba(style_.line), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

} // namespace quorlan
