#pragma once

#include "core/async/life_guard.h"
#include "core/async/shared_task.h"
#include "core/clock/timer_handle.h"
#include "features/results/result_phase.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

namespace quorlan {

class ApiException;
class TimerScheduler;
class V1Api;

// Loads one attempt's result and polls it while the backend is still
// scoring. The typed controllers (TypedResultController) hold the reply;
// this base keeps the phase, the error text, the single load in flight and
// the poll timer. Emits changed() on every phase change until disposed.
class ResultController : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultPollDelay{2000};
    static constexpr std::chrono::milliseconds kShortestPollDelay{1000};
    static constexpr std::chrono::milliseconds kLongestPollDelay{10000};

    // The backend's poll hint, kept between the shortest and longest delay;
    // the default when it gave none.
    static std::chrono::milliseconds pollDelay(std::optional<std::int64_t> pollAfterMs);

    std::int64_t attemptId() const { return attemptId_; }
    ResultPhase phase() const { return phase_; }
    // Set in the failed phase; none otherwise.
    const std::optional<QString> &errorText() const { return errorText_; }
    bool isDisposed() const { return disposed_; }

    // The load in flight, starting one when none runs: a poll and a press of
    // "Try again" during a load join the same one.
    QCoro::Task<> refresh();
    // Stops polling and notifying; a load still running changes nothing.
    void dispose();

signals:
    void changed();

protected:
    ResultController(V1Api &api, TimerScheduler &scheduler, std::int64_t attemptId,
                     QObject *parent);

    V1Api &api() const { return api_; }
    LifeGuard::Token aliveToken() const { return guard_.token(); }

    // One fetch with its phase changes, built on the three steps below.
    virtual QCoro::Task<> load() = 0;
    virtual bool hasResult() const = 0;

    // Before the fetch: no poll pending, and the loading phase unless a
    // result is already on show.
    void beginLoad();
    // After a reply was kept: scoring with the next poll armed, or ready.
    void finishLoad(bool stillScoring, std::optional<std::int64_t> pollAfterMs);
    // After a failed fetch: offline or failed with the text the page shows.
    void failLoad(const ApiException &failure);

private:
    void setPhase(ResultPhase phase);

    V1Api &api_;
    TimerScheduler &scheduler_;
    std::int64_t attemptId_;
    ResultPhase phase_ = ResultPhase::loading;
    std::optional<QString> errorText_;
    bool disposed_ = false;
    TimerHandle pollTimer_;
    SharedTask<void> inFlight_;
    LifeGuard guard_;
};

} // namespace quorlan
