#pragma once

#include "core/async/life_guard.h"
#include "core/clock/timer_handle.h"
#include "features/midterm/midterm_flow_view.h"

#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace quorlan {

class MidtermEngine;
class TimerScheduler;

// Decides which page of a proctored midterm is shown and carries out the
// pages' actions. The truth lives in the engine (attempt, phase, lock,
// offscreen guard); this adds only what the engine cannot know: how far the
// student got through the pages, whether opening failed, whether an update
// is required, and whether a termination was acknowledged. The view is
// derived afresh from both on every call; nothing caches it.
//
// Owns the engine's lifetime from construction: dispose() releases the lock
// and disposes the engine. UI thread only.
class MidtermFlowController : public QObject {
    Q_OBJECT

public:
    // How long the terminated page stays before the flow moves on.
    static constexpr std::chrono::seconds kTerminatedHold{6};

    // The scheduler must outlive the controller.
    MidtermFlowController(std::shared_ptr<MidtermEngine> engine, TimerScheduler &timers,
                          QObject *parent = nullptr);
    ~MidtermFlowController() override;

    MidtermEngine &engine() const { return *engine_; }
    const std::shared_ptr<MidtermEngine> &sharedEngine() const { return engine_; }
    MidtermView view() const;
    // The engine ended the sitting for leaving the window, or the offscreen
    // status says the limit is reached.
    bool isTerminated() const;
    // The computer must stay awake: until the sitting ends, is terminated or
    // is being scored.
    bool needsAwake() const;

    MidtermLoadState loadState() const { return loadState_; }
    MidtermStep step() const { return step_; }
    bool updateRequired() const { return updateRequired_; }
    bool terminatedSeen() const { return terminatedSeen_; }
    bool isDisposed() const { return disposed_; }
    bool holdTimerMade() const { return holdTimerMade_; }

    // The number of the module a transition leads to.
    std::int64_t nextModuleNumber() const;
    // "Math" or "Reading and Writing", from the rules, else the test.
    std::string subjectLabel() const;

    // Opens the flow against the server (without a code).
    QCoro::Task<> prepare();
    void proceedFromRules();
    // A reply that still wants the code fails as a 403 "code_incorrect";
    // failures of the request pass on unchanged.
    QCoro::Task<> submitCode(std::string code);
    void backToRules();
    // Releases the lock taken on the pre-check page.
    void backFromPrecheck();
    // Locks the computer and opens the sitting. A code request, an update
    // demand and a sitting that is not live change the view; every other
    // failure passes to the pre-check page.
    QCoro::Task<> lockAndOpen();
    // Locks again after a resume or a lost lock.
    QCoro::Task<> relock();
    // Leaves the terminated page at once.
    void seeResult();
    // The student read the offscreen warning.
    void dismissNotice();
    void releaseLock();
    // Once: stops the hold, stops listening, releases the lock and disposes
    // the engine.
    void dispose();

signals:
    void changed();

private:
    void onEngineChanged();
    void applyHold();
    void onHoldEnded();
    void notify();
    // The three failures the flow handles itself; false for the others.
    bool handleOpenFailure(std::exception_ptr failure, bool &prepareAgain);

    std::shared_ptr<MidtermEngine> engine_;
    TimerScheduler &timers_;
    MidtermLoadState loadState_ = MidtermLoadState::opening;
    MidtermStep step_ = MidtermStep::rules;
    bool updateRequired_ = false;
    bool terminatedSeen_ = false;
    bool disposed_ = false;
    bool holdTimerMade_ = false;
    TimerHandle holdTimer_;
    std::vector<QMetaObject::Connection> listeners_;
    LifeGuard life_;
};

} // namespace quorlan
