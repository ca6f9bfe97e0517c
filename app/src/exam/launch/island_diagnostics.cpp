#include "exam/launch/island_diagnostics.h"

#include "core/async/timeout.h"
#include "core/clock/clock.h"
#include "core/models/wire_timestamp.h"

namespace quorlan::sitting {
namespace {

// The query may be missing or throw before it ever waits; both read as no
// answer.
QCoro::Task<std::optional<QString>> askVersion(IslandDiagnostics::RuntimeVersionQuery query) {
    if (!query)
        co_return std::nullopt;
    auto asked = query();
    co_return co_await std::move(asked);
}

} // namespace

IslandDiagnostics::IslandDiagnostics(RuntimeVersionQuery runtimeVersion, const Clock &clock,
                                     TimerScheduler &timers)
    : runtimeVersion_(std::move(runtimeVersion))
    , clock_(clock)
    , timers_(timers) {}

void IslandDiagnostics::recordProblem(const QString &text) {
    lastProblem_ = text;
    lastProblemAt_ = clock_.now();
}

Json IslandDiagnostics::snapshot(const std::string &runtime) const {
    Json map = Json::object();
    map["webview2_runtime"] = runtime;
    map["last_problem"] = lastProblem_ ? Json(lastProblem_->toStdString()) : Json(nullptr);
    map["last_problem_at"] =
        lastProblemAt_ ? Json(formatTimestamp(*lastProblemAt_)) : Json(nullptr);
    map["crashes"] = crashes_;
    map["unavailable"] = unavailableCount_;
    return map;
}

QCoro::Task<Json> IslandDiagnostics::toMap() {
    auto alive = guard_.token();
    // Taken now in case the diagnostics are gone when the version arrives.
    const Json before = snapshot(kUnavailable);
    std::string runtime = kUnavailable;
    try {
        auto asked = askVersion(runtimeVersion_);
        auto limited = withTimeout(timers_, kVersionLimit, std::move(asked));
        const std::optional<QString> version = co_await std::move(limited);
        if (version && !version->isEmpty())
            runtime = version->toStdString();
    } catch (...) {
        // A failed or slow query only leaves the version unknown.
    }
    if (!alive) {
        Json map = before;
        map["webview2_runtime"] = runtime;
        co_return map;
    }
    co_return snapshot(runtime);
}

} // namespace quorlan::sitting
