/*
 * Shows the result of a repeated computer check and lets the student start the lock once it
 * passes. Polls, lock attempts and app closings only change the stored state (report, battery,
 * error, locking and closing flags) and then call refresh(), which derives rows, texts and buttons
 * from it. The rows are matched by id, so widgets survive from one report to the next. The lock
 * runs as a coroutine that may outlast the screen.
 */
#include "features/midterm/midterm_precheck_screen.h"

#include "core/async/detached.h"
#include "core/clock/timer_scheduler.h"
#include "core/native_bridge/native_bridge.h"
#include "exam/engine/lockdown/precheck_failed.h"
#include "features/midterm/midterm_button.h"
#include "features/midterm/midterm_failure_text.h"
#include "features/midterm/midterm_frame.h"
#include "features/midterm/midterm_headings.h"
#include "features/midterm/midterm_icon_badge.h"
#include "features/midterm/midterm_link_button.h"
#include "features/midterm/precheck_row_view.h"
#include "features/midterm/precheck_style.h"

#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace quorlan {
namespace {

constexpr char32_t kShieldCheckIcon = 57855;
constexpr char32_t kLockIcon = 57611;
constexpr int kTitleGap = 20;
constexpr int kLeadGap = 8;

// Also serves as a marker: poll() compares the current error with this text to tell its own
// message from one left by a lock attempt.
const QString kCheckFailedText =
    QStringLiteral("This computer could not be checked. Close the Quorlan app and open it again.");

} // namespace

MidtermPrecheckScreen::MidtermPrecheckScreen(PrecheckScreenInputs inputs, QWidget *parent)
    : QWidget(parent)
    , inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("precheck.screen"));
    const PrecheckStyle &style = PrecheckStyle::standard();

    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new IconBadge(LucideIcon{kShieldCheckIcon}, BadgeTone::blue), 0,
                      Qt::AlignHCenter);
    column->addSpacing(kTitleGap);
    title_ = makeMidtermTitle(inputs_.resume ? inputs_.copy.resumeTitle : inputs_.copy.title,
                              QStringLiteral("precheck.title"));
    column->addWidget(title_);
    column->addSpacing(kLeadGap);
    column->addWidget(makeMidtermLead(inputs_.copy.lead, QStringLiteral("precheck.lead")));
    column->addSpacing(style.listTopGap);

    list_ = new QWidget();
    list_->setObjectName(QStringLiteral("precheck.rows"));
    auto *rows = new QVBoxLayout(list_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    column->addWidget(list_);

    errorText_ = makeMidtermError(QString(), QStringLiteral("precheck.error"));
    column->addSpacing(style.errorGap);
    column->addWidget(errorText_);

    // The buttons keep their actions; refresh() turns them on and off.
    lockButton_ = new MidtermButton(QStringLiteral("precheck.lock"), QString(), [this] { lock(); },
                                    {.icon = LucideIcon{kLockIcon}, .expand = true});
    column->addSpacing(style.buttonGap);
    column->addWidget(lockButton_);
    column->addSpacing(style.linkGap);
    backButton_ = new MidtermLinkButton(QStringLiteral("precheck.back"), inputs_.copy.backLabel,
                                        inputs_.back);
    column->addWidget(backButton_, 0, Qt::AlignHCenter);

    auto *frame = new MidtermFrame(content, style.cardWidth, true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    // Needs the list, the error text and both buttons, so it follows their creation. The direct
    // poll() then brings the first report without waiting a whole interval.
    refresh();
    poll();
    pollTimer_ = inputs_.timers.scheduleRepeating(inputs_.pollInterval, [this] { poll(); });
}

MidtermPrecheckScreen::~MidtermPrecheckScreen() = default;

PrecheckRowView *MidtermPrecheckScreen::rowView(const QString &id) const {
    for (PrecheckRowView *view : rowViews_) {
        if (view->row().id == id)
            return view;
    }
    return nullptr;
}

void MidtermPrecheckScreen::poll() {
    std::optional<PrecheckReport> fresh;
    try {
        // The check and the battery are read in separate try blocks, so a failure of one does not
        // lose the other.
        fresh = inputs_.bridge.precheck(inputs_.strict);
    } catch (const std::exception &failure) {
        qWarning("pre-check failed: %s", failure.what());
    }
    // Starts from the stored value, which a throwing read leaves alone; a read that succeeds but
    // finds no battery clears it.
    std::optional<BatteryStatus> battery = battery_;
    try {
        const std::optional<BatteryStatus> read = inputs_.bridge.battery();
        battery = read && read->hasBattery ? read : std::nullopt;
    } catch (const std::exception &) {
        // An unreadable battery keeps the row it had.
    }
    if (fresh) {
        report_ = std::move(fresh);
        // Only the poll's own message is withdrawn; the text of a failed lock stays through later
        // good polls, until the next attempt clears it.
        if (error_ == kCheckFailedText)
            error_.reset();
    } else {
        // The last report stays on screen.
        error_ = kCheckFailedText;
    }
    battery_ = battery;
    refresh();
}

void MidtermPrecheckScreen::lock() {
    // Asked again here, so a second call while a lock is running starts nothing.
    if (!canLock())
        return;
    // The handler is empty because runLock() catches a failed lock itself and shows it.
    startDetached(runLock(), [](std::exception_ptr) {});
}

QCoro::Task<> MidtermPrecheckScreen::runLock() {
    // The screen can be destroyed while the lock is awaited; this pointer then turns null, which a
    // plain `this` would not.
    QPointer<MidtermPrecheckScreen> alive = this;
    // Set before refresh(), so the button reads "Locking…" and both buttons are off before the
    // wait begins.
    locking_ = true;
    error_.reset();
    refresh();
    std::exception_ptr failure;
    try {
        // Called inside the try, so an exception thrown before the first suspension is caught as
        // well.
        QCoro::Task<> locking = inputs_.lock();
        co_await std::move(locking);
    } catch (...) {
        failure = std::current_exception();
    }
    // No member may be touched between the await and this check.
    if (!alive)
        co_return;
    if (failure) {
        // Rethrown to sort by type: a PrecheckFailed carries a newer report, which replaces the
        // stored one and so feeds both the rows and canLock(); anything else becomes a sentence.
        try {
            std::rethrow_exception(failure);
        } catch (const PrecheckFailed &refused) {
            // The rows show what refused the lock.
            report_ = refused.report();
        } catch (...) {
            error_ = precheckFailureText(failure);
        }
    }
    // Reached after success and failure alike, so the buttons follow the report again.
    locking_ = false;
    refresh();
}

void MidtermPrecheckScreen::closeApp(std::string exe) {
    closing_ = exe;
    // Comes before the lookup below, because it can replace row widgets.
    refresh();
    // The native close blocks the loop; "Closing…" is drawn first.
    if (PrecheckRowView *view = rowView(QStringLiteral("app:") + QString::fromStdString(exe)))
        view->repaint();
    // Going through the timer lets the row's own callback return first; the poll that ends
    // finishClose() may delete that very row. The name is captured by value because it has to
    // outlive this call.
    closeTimers_[exe] =
        inputs_.timers.schedule(std::chrono::microseconds(0), [this, exe] { finishClose(exe); });
}

void MidtermPrecheckScreen::finishClose(std::string exe) {
    try {
        inputs_.bridge.closeApp(exe);
    } catch (const std::exception &) {
        // Not running, or refused: the next pre-check tells.
    }
    // Cleared before the poll, so the refresh inside it no longer draws the app as closing.
    closing_.reset();
    poll();
}

bool MidtermPrecheckScreen::canLock() const {
    // Until a first report arrives there is nothing to pass, so the lock stays off; it also stays
    // off when no lock action was supplied.
    return report_ && report_->ok && !locking_ && static_cast<bool>(inputs_.lock);
}

// Rebuilds the visible state from the members alone, so it can be called after any change and in
// any number.
void MidtermPrecheckScreen::refresh() {
    refreshRows();
    errorText_->setText(error_.value_or(QString()));
    errorText_->setVisible(error_.has_value());
    lockButton_->setText(locking_         ? QStringLiteral("Locking…")
                         : inputs_.resume ? QStringLiteral("Lock and resume")
                                          : QStringLiteral("Lock and start"));
    lockButton_->setEnabledFlag(canLock());
    backButton_->setEnabledFlag(!locking_);
}

void MidtermPrecheckScreen::refreshRows() {
    std::vector<PrecheckRow> rows =
        precheckRows(report_, battery_, inputs_.copy, inputs_.strict, closing_);
    // A poll that changes nothing ends here and leaves the widgets untouched.
    if (rows == rows_)
        return;
    rows_ = std::move(rows);
    // Rows that still stand for the same thing keep their widgets.
    std::vector<PrecheckRowView *> views;
    for (const PrecheckRow &row : rows_) {
        // Each match is taken out of rowViews_, so what remains after the loop is exactly the rows
        // that vanished. From a, b, c to b, d: b is kept, d is created, a and c are deleted.
        auto kept = std::find_if(rowViews_.begin(), rowViews_.end(),
                                 [&](PrecheckRowView *view) { return view->row().id == row.id; });
        if (kept != rowViews_.end()) {
            (*kept)->setRow(row);
            // Stored before erase(), which invalidates the iterator.
            views.push_back(*kept);
            rowViews_.erase(kept);
            continue;
        }
        views.push_back(new PrecheckRowView(
            row, [this](const std::string &exe) { closeApp(exe); }, list_));
    }
    for (PrecheckRowView *gone : rowViews_)
        delete gone;
    rowViews_ = std::move(views);
    auto *layout = static_cast<QVBoxLayout *>(list_->layout());
    for (std::size_t index = 0; index < rowViews_.size(); ++index) {
        PrecheckRowView *view = rowViews_[index];
        // Taking each view out and inserting it at its index puts the layout in the order of
        // rows_; for a new view there is nothing to remove yet.
        layout->removeWidget(view);
        layout->insertWidget(static_cast<int>(index), view);
        // Set anew each time, as a kept row may have moved to or from the top, where no divider is
        // drawn.
        view->setDivider(index > 0);
        // A child added to a parent that is already visible stays hidden until it is shown.
        view->show();
    }
}

} // namespace quorlan
