#pragma once

#include "exam/engine/session/exam_enums.h"
#include "exam/runner/runner_toast_list.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <optional>
#include <set>

namespace quorlan {
class ExamSession;
struct ExamNotice;
} // namespace quorlan

namespace quorlan::sitting {

// The tone of the toast a notice makes; none for the notices the runner
// keeps quiet about (time's up has its banner, reports their dialog).
std::optional<ToastTone> toastToneFor(ExamNoticeKind kind);

// A remaining-time banner: its text and the threshold that shows it once.
struct RemainingBanner {
    QString text{};
    int thresholdSeconds = 0;

    bool operator==(const RemainingBanner &) const = default;
};

// The banner for a remaining time (whole seconds, truncated); none above
// five minutes.
std::optional<RemainingBanner> remainingBannerFor(std::chrono::seconds remaining);

// Turns a session's notices and remaining time into the runner's toasts and
// banners. The banner of each threshold shows once per module: the runner
// calls moduleChanged() when the module changes. Stops listening when it
// goes or when the session closes its feeds.
class RunnerToastFeed : public QObject {
    Q_OBJECT

public:
    RunnerToastFeed(ExamSession &session, RunnerToasts &toasts, QObject *parent = nullptr);

    // Checks the remaining time now; the runner calls it once at start.
    void checkRemaining();
    void moduleChanged() { shownThresholds_.clear(); }
    // The report dialog's outcome.
    void reportOutcome(const QString &message, bool error);

    const std::set<int> &shownThresholds() const { return shownThresholds_; }

private:
    void onNotice(const ExamNotice &notice);

    ExamSession &session_;
    RunnerToasts &toasts_;
    std::set<int> shownThresholds_;
};

} // namespace quorlan::sitting
