#pragma once

#include "core/clock/timer_handle.h"
#include "core/native_bridge/native_records.h"
#include "features/midterm/precheck_copy.h"
#include "features/midterm/precheck_rows.h"

#include <QWidget>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace quorlan {

class MidtermButton;
class MidtermLinkButton;
class MidtermText;
class NativeBridge;
class PrecheckRowView;
class TimerScheduler;

// What the pre-check page is given.
struct PrecheckScreenInputs {
    using LockAction = std::function<QCoro::Task<>()>;

    NativeBridge &bridge;
    TimerScheduler &timers;
    PrecheckCopy copy = PrecheckCopy::midterm();
    // A resume or relock of a sitting already begun.
    bool resume = false;
    // Locks the computer and starts or resumes the exam. A PrecheckFailed
    // shows its report; any other failure is worded under the rows.
    LockAction lock;
    std::function<void()> back;
    // Midterms check strictly; practice tests do not.
    bool strict = true;
    std::chrono::milliseconds pollInterval{2000};
};

// The page on which the student gets the computer ready for a locked-down
// exam and locks it. It asks the native pre-check and the battery at once
// and then every poll interval while it exists, lists what stands in the
// way, closes a listed app on request, and offers one button that runs the
// lock action, enabled only while the last report says the computer is
// ready. It locks nothing itself.
class MidtermPrecheckScreen : public QWidget {
    Q_OBJECT

public:
    explicit MidtermPrecheckScreen(PrecheckScreenInputs inputs, QWidget *parent = nullptr);
    ~MidtermPrecheckScreen() override;

    const std::optional<PrecheckReport> &report() const { return report_; }
    const std::optional<QString> &errorText() const { return error_; }
    bool isLocking() const { return locking_; }
    const std::vector<PrecheckRow> &rows() const { return rows_; }
    PrecheckRowView *rowView(const QString &id) const;

    // What the buttons do, for keys and tests alike.
    void lock();
    void closeApp(std::string exe);

private:
    void poll();
    QCoro::Task<> runLock();
    void finishClose(std::string exe);
    void refresh();
    void refreshRows();
    bool canLock() const;

    PrecheckScreenInputs inputs_;
    std::optional<PrecheckReport> report_;
    std::optional<BatteryStatus> battery_;
    bool locking_ = false;
    std::optional<std::string> closing_;
    std::optional<QString> error_;
    std::vector<PrecheckRow> rows_;

    MidtermText *title_;
    QWidget *list_;
    std::vector<PrecheckRowView *> rowViews_;
    MidtermText *errorText_;
    MidtermButton *lockButton_;
    MidtermLinkButton *backButton_;

    TimerHandle pollTimer_;
    // One pending close per app, each waiting for the frame that shows
    // "Closing…" to be drawn.
    std::map<std::string, TimerHandle> closeTimers_;
};

} // namespace quorlan
