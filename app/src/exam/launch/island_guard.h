#pragma once

#include "core/async/life_guard.h"
#include "core/clock/timer_handle.h"
#include "exam/engine/session/value_notifier.h"
#include "island/island_host_factory.h"

#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quorlan {
class TimerScheduler;
}

namespace quorlan::sitting {

class IslandDiagnostics;

// The content island of one sitting or review screen. Makes the host once,
// opens it, and gives the island up when it cannot start or stays crashed
// for kCrashGrace; a crash the host recovers from in time only counts in the
// diagnostics. Giving up raises unavailable() once and for good; the screen
// then shows its "can't be shown" page. Starts that failed, crashes and the
// host's problem texts go to the run's diagnostics. The screen disposes the
// guard (and with it the host) when it goes. UI thread only.
class ContentIslandGuard : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kCrashGrace{5};

    // Calls `makeHost` once, for the content island. The diagnostics and the
    // scheduler must outlive the guard.
    ContentIslandGuard(IslandDiagnostics &diagnostics, const island::IslandHostMaker &makeHost,
                       TimerScheduler &timers, QObject *parent = nullptr);
    ~ContentIslandGuard() override;

    // The host, for the runner or the review; stays valid while the guard
    // lives, also after dispose().
    island::IslandHost &host() const { return *host_; }
    // False until the island is given up; never goes back.
    ValueNotifier<bool> &unavailable() { return unavailable_; }
    bool isDisposed() const { return disposed_; }
    bool crashTimerRunning() const { return crashWait_.has_value(); }

    // Listens to the host and opens it when it is still idle.
    void start();
    // Once: stops listening and waiting, then disposes the host. The caller
    // need not wait; the host lives on until its disposal ends.
    QCoro::Task<> dispose();

private:
    void onState();
    void onProblem();
    void onCrashTimer();
    void markUnavailable(const QString &reason);
    QCoro::Task<> openHost();

    IslandDiagnostics &diagnostics_;
    TimerScheduler &timers_;
    std::shared_ptr<island::IslandHost> host_;
    ValueNotifier<bool> unavailable_{false};
    QMetaObject::Connection stateListener_;
    QMetaObject::Connection problemListener_;
    QMetaObject::Connection eventSubscription_;
    std::optional<TimerHandle> crashWait_;
    bool disposed_ = false;
    LifeGuard guard_;
};

} // namespace quorlan::sitting
