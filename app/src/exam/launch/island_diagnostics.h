#pragma once

#include "core/async/life_guard.h"
#include "core/clock/instant.h"
#include "core/models/json_reader.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quorlan {
class Clock;
class TimerScheduler;
} // namespace quorlan

namespace quorlan::sitting {

// What the run has seen of its content islands, for the diagnostics report:
// the installed web view runtime's version, the last problem and when it
// happened, crashes and islands given up. One per run, never reset. UI
// thread only.
class IslandDiagnostics {
public:
    // The installed web view runtime's version; none when it is not known.
    using RuntimeVersionQuery = std::function<QCoro::Task<std::optional<QString>>()>;

    // The report does not wait longer than this for the version.
    static constexpr std::chrono::seconds kVersionLimit{2};
    static constexpr const char *kUnavailable = "unavailable";

    // The clock stamps problems; the scheduler limits the version query.
    // Both must outlive the diagnostics.
    IslandDiagnostics(RuntimeVersionQuery runtimeVersion, const Clock &clock,
                      TimerScheduler &timers);

    const std::optional<QString> &lastProblem() const { return lastProblem_; }
    const std::optional<Instant> &lastProblemAt() const { return lastProblemAt_; }
    int crashes() const { return crashes_; }
    int unavailableCount() const { return unavailableCount_; }

    // The text becomes the last problem, stamped with the current time.
    void recordProblem(const QString &text);
    void countCrash() { ++crashes_; }
    void countUnavailable() { ++unavailableCount_; }

    // The report's section, in this order: "webview2_runtime" (the version,
    // or "unavailable" when the query fails, answers nothing or takes longer
    // than kVersionLimit), "last_problem", "last_problem_at" (ISO-8601 UTC,
    // or null), "crashes", "unavailable".
    QCoro::Task<Json> toMap();

private:
    Json snapshot(const std::string &runtime) const;

    RuntimeVersionQuery runtimeVersion_;
    const Clock &clock_;
    TimerScheduler &timers_;
    std::optional<QString> lastProblem_;
    std::optional<Instant> lastProblemAt_;
    int crashes_ = 0;
    int unavailableCount_ = 0;
    LifeGuard guard_;
};

} // namespace quorlan::sitting
