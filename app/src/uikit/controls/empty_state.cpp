#include "uikit/controls/empty_state.h"

#include "uikit/controls/app_button.h"
#include "uikit/controls/dashed_rrect_painter.h"
#include "uikit/controls/icon_view.h"
#include "uikit/theme/app_palette.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quorlan {

namespace {
constexpr QRgb kNeutralTile = 0xFFE8F0FB;
constexpr QRgb kErrorTile = 0xFFFDE4E4;
constexpr QRgb kErrorPanel = 0xFFFEF2F2;
constexpr QRgb kErrorBorder = 0x40DC2626;
constexpr int kTileSide = 64;
constexpr double kTileRadius = 18;
constexpr double kIconSize = 28;

// The large rounded tile that carries the icon.
class IconTile : public QWidget {
public:
    IconTile(LucideIcon icon, QRgb tile, QRgb colour)
        : tile_(tile) {
        setFixedSize(kTileSide, kTileSide);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new IconView(icon, kIconSize, colour), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(tile_));
        painter.drawRoundedRect(QRectF(rect()), kTileRadius, kTileRadius);
    }

private:
    QRgb tile_;
};

} // namespace

EmptyState::EmptyState(LucideIcon icon, const QString &heading, const QString &body,
                       std::optional<QString> actionLabel, Pressable::TapHandler onAction,
                       std::optional<LucideIcon> actionIcon, bool error, QWidget *parent)
    : QWidget(parent)
    , error_(error) {
    setObjectName(QStringLiteral("kit.emptyState"));
    auto *column = new QVBoxLayout(this);
    // The side margins keep the texts to a readable width.
    column->setContentsMargins(40, 36, 40, 36);
    column->setSpacing(0);
    column->addWidget(new IconTile(icon, tileColour(), iconColour()), 0, Qt::AlignHCenter);
    column->addSpacing(18);
    heading_ = new StyledLabel(heading, AppText::heading());
    heading_->setObjectName(QStringLiteral("kit.emptyState.heading"));
    heading_->setAlignment(Qt::AlignHCenter);
    heading_->setWordWrap(true);
    column->addWidget(heading_);
    column->addSpacing(8);
    body_ = new StyledLabel(body, AppText::bodyMuted());
    body_->setObjectName(QStringLiteral("kit.emptyState.body"));
    body_->setAlignment(Qt::AlignHCenter);
    body_->setWordWrap(true);
    column->addWidget(body_);
    if (actionLabel) {
        column->addSpacing(22);
        action_ = new AppButton(*actionLabel, std::move(onAction), AppButtonTone::primary,
                                AppButtonSize::block);
        action_->setObjectName(QStringLiteral("kit.emptyState.action"));
        action_->setLeadingIcon(actionIcon);
        column->addWidget(action_, 0, Qt::AlignHCenter);
    }
}

QRgb EmptyState::tileColour() const {
    return error_ ? kErrorTile : kNeutralTile;
}

QRgb EmptyState::iconColour() const {
    return error_ ? palette::kError : palette::kBrandBlue;
}

void EmptyState::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    if (error_) {
        painter.setPen(QPen(QColor::fromRgba(kErrorBorder), 1));
        painter.setBrush(QColor::fromRgba(kErrorPanel));
        painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(palette::kWhite));
    painter.drawRoundedRect(area, kRadius, kRadius);
    DashedRRectPainter::emptyStateFrame().paint(painter, area);
}

} // namespace quorlan
