/*
 * Stacks the exam runner, a notice and a full-size warning in one widget without a layout.
 * refresh() reads the engine's offscreen state to choose which overlay shows, then calls place(),
 * which sets sizes and stacking order and also runs on every resize.
 */
#include "features/midterm/midterm_flow_running.h"

#include "exam/engine/midterm/midterm_engine.h"
#include "features/midterm/midterm_flow_controller.h"
#include "features/midterm/midterm_overlay_notice.h"
#include "features/midterm/midterm_overlay_warning.h"
#include "features/midterm/midterm_status_style.h"

#include <algorithm>

namespace quorlan {

MidtermRunningView::MidtermRunningView(MidtermFlowController &controller, QWidget *runner,
                                       QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , runner_(runner) {
    // The runner may be null; otherwise this view becomes its parent and deletes it.
    if (runner_)
        runner_->setParent(this);
    notice_ = new OffscreenNotice(
        QString(), [&controller] { controller.dismissNotice(); }, this);
    notice_->hide();
    warning_ = new OffscreenWarning(0, 0, this);
    warning_->hide();
    refresh();
}

void MidtermRunningView::refresh() {
    const MidtermEngine &engine = controller_.engine();
    const auto &status = engine.offscreen().value();
    // A running countdown is what counts as being away; a status without one does not.
    const bool away = status && status->countdown.has_value();
    const auto &notice = engine.offscreenGuard().warning().value();
    notice_->setVisible(notice.has_value() && !away);
    if (notice)
        notice_->setText(QString::fromStdString(*notice));
    if (away) {
        const auto seconds = static_cast<int>(status->countdown->count());
        const auto used = std::max<std::int64_t>(status->count, 0);
        // With a limit of 3, a count of 1 leaves 2 chances, a count of 5 leaves 0, and a negative
        // count is taken as 0.
        const auto chances = static_cast<int>(std::max<std::int64_t>(status->limit - used, 0));
        warning_->setValues(seconds, chances);
    }
    // isVisibleTo answers correctly before this view itself is on screen, as in the constructor's
    // call, where isVisible would be false.
    if (away != warning_->isVisibleTo(this)) {
        warning_->setVisible(away);
        if (away)
            warning_->raise();
    }
    place();
}

void MidtermRunningView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    place();
}

void MidtermRunningView::place() {
    const MidtermStatusStyle &style = MidtermStatusStyle::standard();
    if (runner_)
        runner_->setGeometry(rect());
    warning_->setGeometry(rect());
    // Leaves at least 16 pixels on each side: a view 300 wide allows 268, and one under 32 gives
    // 0, never a negative width.
    const int width = std::min(style.noticeWidth, std::max(0, this->width() - 32));
    const int height = notice_->heightForWidth(width);
    notice_->setGeometry((this->width() - width) / 2, style.noticeTop, width, height);
    notice_->raise();
    // Raised last so that it covers the notice.
    warning_->raise();
}

} // namespace quorlan
