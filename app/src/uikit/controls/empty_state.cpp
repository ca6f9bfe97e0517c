/*
 * Shows a centred icon tile, heading, text and optional action button on a rounded panel. The
 * constructor stacks them in one column, with explicit spacing items because the gaps differ. One
 * error flag, set at construction, selects the tile and icon colours there and the panel's look at
 * each paint.
 */
#include "uikit/controls/empty_state.h"

#include "uikit/controls/app_button.h"
#include "uikit/controls/dashed_rrect_painter.h"
#include "uikit/controls/icon_view.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quorlan {

namespace {

// The large rounded tile that carries the icon.
class IconTile : public QWidget {
public:
    // The style is read during construction alone; the radius and colour needed for painting are
    // copied.
    IconTile(LucideIcon icon, QRgb tile, QRgb colour, const EmptyStateStyle &style)
        : tile_(tile)
        , radius_(style.tileRadius) {
        setFixedSize(style.tileSide, style.tileSide);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new IconView(icon, style.iconSize, colour), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(tile_));
        painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
    }

private:
    QRgb tile_;
    double radius_;
};

} // namespace

EmptyState::EmptyState(LucideIcon icon, const QString &heading, const QString &body,
                       std::optional<QString> actionLabel, Pressable::TapHandler onAction,
                       std::optional<LucideIcon> actionIcon, bool error, QWidget *parent)
    : QWidget(parent)
    , style_(EmptyStateStyle::standard())
    , error_(error) {
    setObjectName(QStringLiteral("kit.emptyState"));
    auto *column = new QVBoxLayout(this);
    // The side margins keep the texts to a readable width.
    column->setContentsMargins(style_.padding);
    column->setSpacing(0);
    // The colour methods read style_ and error_, which the initialiser list has already set.
    column->addWidget(new IconTile(icon, tileColour(), iconColour(), style_), 0, Qt::AlignHCenter);
    column->addSpacing(style_.tileGap);
    heading_ = new StyledLabel(heading, AppText::heading());
    heading_->setObjectName(QStringLiteral("kit.emptyState.heading"));
    heading_->setAlignment(Qt::AlignHCenter);
    // Wrapping lets a long heading grow downwards instead of forcing the panel wider.
    heading_->setWordWrap(true);
    column->addWidget(heading_);
    column->addSpacing(style_.headingGap);
    body_ = new StyledLabel(body, AppText::bodyMuted());
    body_->setObjectName(QStringLiteral("kit.emptyState.body"));
    body_->setAlignment(Qt::AlignHCenter);
    body_->setWordWrap(true);
    column->addWidget(body_);
    // The label alone decides whether there is a button; without it the handler and the icon go
    // unused, and the gap above the button is left out too.
    if (actionLabel) {
        column->addSpacing(style_.actionGap);
        action_ = new AppButton(*actionLabel, std::move(onAction), AppButtonTone::primary,
                                AppButtonSize::block);
        action_->setObjectName(QStringLiteral("kit.emptyState.action"));
        action_->setLeadingIcon(actionIcon);
        // Centring keeps the button at its own width, where a plain add would stretch it across
        // the column.
        column->addWidget(action_, 0, Qt::AlignHCenter);
    }
}

QRgb EmptyState::tileColour() const {
    return error_ ? style_.error.tile : style_.neutral.tile;
}

QRgb EmptyState::iconColour() const {
    return error_ ? style_.error.icon : style_.neutral.icon;
}

void EmptyState::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    const double radius = style_.radius;
    if (error_) {
        painter.setPen(QPen(QColor::fromRgba(style_.errorBorder), 1));
        painter.setBrush(QColor::fromRgba(style_.errorPanel));
        // The half pixel inset puts the one pixel border on whole pixels. The radius shrinks by
        // the same amount, so the corners keep their centre: a radius of 16 becomes 15.5.
        painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
        // The error panel has its solid border already and must not get the dashed frame as well.
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(style_.panel));
    painter.drawRoundedRect(area, radius, radius);
    // Drawn after the panel, whose fill reaches the widget's edge and would otherwise cover the
    // dashes.
    DashedRRectPainter::emptyStateFrame().paint(painter, area);
}

} // namespace quorlan
