/*
 * Lays out the More menu's rows by hand, paints the card behind them and keeps the widget attached
 * to its anchor. The constructor fixes the size once from the rows; after that only the position
 * and visibility change. Event filters on the anchor and the parent call place() when either
 * moves, resizes, shows or hides, and place() also decides whether the panel is visible. Row taps
 * and Escape both end in the close callback; removing the panel is left to its owner.
 */
#include "exam/runner/more_menu_panel.h"

#include "exam/runner/more_menu_row.h"
#include "exam/runner/runner_style_palette.h"
#include "uikit/controls/box_shadow.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace quorlan::sitting {
namespace {

constexpr int kShadowRoom = 24;
constexpr int kPaddingY = 4;
constexpr double kRadius = 12;
constexpr int kDividerMargin = 4;
const std::vector<BoxShadow> kShadows = {{0x1A0F172A, {0, 10}, 15, -3},
                                         {0x0D0F172A, {0, 4}, 6, -4}};

} // namespace

MoreMenuPanel::MoreMenuPanel(QWidget *anchor, std::vector<MoreMenuItem> items,
                             std::function<void()> onClose,
                             std::optional<std::function<void()>> onSaveExit, QWidget *parent)
    : QWidget(parent)
    , anchor_(anchor)
    , onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("more.menu"));
    setAccessibleName(QStringLiteral("More"));
    if (onSaveExit) {
        items.push_back({QStringLiteral("saveExit"), QStringLiteral("Save & Exit"),
                         &lucide::kLogOut, *onSaveExit});
    }
    // Without Save & Exit the index is one past the end, so the loop never meets it and
    // dividerTop_ keeps its -1.
    const std::size_t saveExitIndex = onSaveExit ? items.size() - 1 : items.size();
    int top = kShadowRoom + kPaddingY;
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (index == saveExitIndex) {
            // Seven entries fill 28 to 287, so the line sits at 291 and the Save & Exit row starts
            // at 296, after 4 + 1 + 4 px. That row ends at 333, and the widget is 333 + 4 + 24 =
            // 361 px high.
            dividerTop_ = top + kDividerMargin;
            top += 2 * kDividerMargin + 1;
        }
        const std::function<void()> action = items[index].action;
        auto *row = new MoreMenuRow(
            items[index],
            [action, close = onClose_] {
                // Calling an empty std::function throws, so both callbacks are tested first.
                if (action)
                    action();
                if (close)
                    close();
            },
            this);
        row->setGeometry(kShadowRoom, top, kWidth, MoreMenuRow::kHeight);
        rows_.push_back(row);
        top += MoreMenuRow::kHeight;
    }
    setFixedSize(kWidth + 2 * kShadowRoom, top + kPaddingY + kShadowRoom);
    if (anchor_) {
        anchor_->installEventFilter(this);
        connect(anchor_, &QObject::destroyed, this, &QWidget::hide);
    }
    if (parent)
        parent->installEventFilter(this);
    place();
}

QRectF MoreMenuPanel::cardRect() const {
    return QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
}

void MoreMenuPanel::focusFirstRow() {
    if (!rows_.empty())
        rows_.front()->setFocus(Qt::TabFocusReason);
}

// Only watches: the base filter returns false, so the events still reach their widget.
bool MoreMenuPanel::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        place();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MoreMenuPanel::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Down:
        moveFocus(1);
        return;
    case Qt::Key_Up:
        moveFocus(-1);
        return;
    case Qt::Key_Escape:
        if (onClose_)
            onClose_();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MoreMenuPanel::moveFocus(int delta) {
    if (rows_.empty())
        return;
    const auto current = std::find(rows_.begin(), rows_.end(), focusWidget());
    // With no row focused, Down starts from -1 and lands on the first row, while Up starts from 0
    // and lands on the last. Adding count keeps the left side of % from going negative: with eight
    // rows, (0 - 1 + 8) % 8 = 7.
    int index =
        current == rows_.end() ? (delta > 0 ? -1 : 0) : static_cast<int>(current - rows_.begin());
    const int count = static_cast<int>(rows_.size());
    index = (index + delta + count) % count;
    rows_[static_cast<std::size_t>(index)]->setFocus(Qt::TabFocusReason);
}

void MoreMenuPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    BoxShadow::paint(painter, kShadows, card, kRadius);
    QPainterPath path;
    path.addRoundedRect(card, kRadius, kRadius);
    painter.fillPath(path, QColor::fromRgba(runner_palette::kWhite));
    if (dividerTop_ >= 0)
        painter.fillRect(QRectF(card.left(), dividerTop_, card.width(), 1),
                         QColor::fromRgba(runner_palette::kSlate100));
    painter.setPen(QPen(QColor::fromRgba(runner_palette::kSlate200), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
}

void MoreMenuPanel::place() {
    QWidget *host = parentWidget();
    // Asks whether the anchor would show once its window does, so the panel can be placed before
    // the window itself appears.
    if (!anchor_ || !host || !anchor_->isVisibleTo(anchor_->window())) {
        hide();
        return;
    }
    // QRect::bottomRight() names the last pixel inside the rectangle, so (1, 1) is added to reach
    // the true outer corner.
    const QPoint corner =
        anchor_->mapTo(anchor_->window(), anchor_->rect().bottomRight() + QPoint(1, 1));
    const QPoint inHost = host->mapFrom(host->window(), corner);
    // A corner at (800, 60) in the host puts the widget at (536, 44), and so the card at x 560 to
    // 800 with its top at 68.
    move(inHost.x() - kShadowRoom - kWidth, inHost.y() + kAnchorGap - kShadowRoom);
    show();
    raise();
}

} // namespace quorlan::sitting
