/*
 * Keeps the current module's countdown on the monotonic clock and closes the module when nothing
 * is left. A repeating tick looks for sleep, publishes the remaining time, queues checkpoints and
 * tests for the end, while a one-shot deadline timer runs the same tick at the due moment. Server
 * replies, pauses and wake-ups move the clock, after which the deadline has to be armed again. All
 * of it shares one optional clock, so these steps do nothing between modules.
 */
#include "core/clock/clock.h"
#include "core/clock/monotonic_clock.h"
#include "core/clock/timer_scheduler.h"
#include "exam/engine/core/exam_engine.h"

#include <chrono>

namespace quorlan {

using std::chrono::microseconds;

std::chrono::microseconds ExamEngine::timeLimitOf(std::int64_t moduleId) const {
    if (const ModuleContent *content = moduleContent(moduleId))
        return std::chrono::minutes{content->timeLimitMinutes};
    if (serverAttempt_ && serverAttempt_->module && serverAttempt_->module->id == moduleId)
        return std::chrono::milliseconds{serverAttempt_->module->durationMs};
    return microseconds::zero();
}

// --- Timers ---------------------------------------------------------------------

void ExamEngine::startTicker() {
    if (disposed_)
        return;
    if (!ticker_)
        ticker_ = deps_.timers.scheduleRepeating(kTickInterval, [this] { onTick(); });
    // The baseline must be fresh before the tick below: ticks without a clock return before
    // looking for sleep, so an old baseline would charge time spent between modules to this one.
    resetSleepBaseline();
    armDeadline();
    onTick();
}

void ExamEngine::stopTimers() {
    ticker_.reset();
    deadlineTimer_.cancel();
}

void ExamEngine::armDeadline() {
    // Cancelling first leaves at most one deadline pending; a frozen clock gets none, yet the kind
    // still re-plans its syncs.
    deadlineTimer_.cancel();
    if (!clock_ || disposed_)
        return;
    if (!clock_->isFrozen()) {
        deadlineTimer_ =
            deps_.timers.schedule(clock_->remainingAt(deps_.clock.now()), [this] { onDeadline(); });
    }
    replanDeadlineSyncs();
}

void ExamEngine::onDeadline() {
    onTick();
    // A platform timer may fire a little early: then the module is not over
    // yet, and the deadline waits again for exactly what is left.
    if (disposed_ || !clock_ || clock_->isFrozen())
        return;
    if (clock_->remainingAt(deps_.clock.now()) > microseconds::zero())
        armDeadline();
}

void ExamEngine::onTick() {
    if (disposed_ || !clock_)
        return;
    // Sleep is handled before the remaining time is read, so that slept time is already taken off
    // in the value shown, stored and tested below.
    detectSleep();
    // Sleep handling may have ended the module through the kind.
    if (disposed_ || !clock_)
        return;
    const microseconds remaining = clock_->remainingAt(deps_.clock.now());
    remainingTime_.set(displayedRemaining(remaining));
    checkpoint();
    if (clock_->isFrozen() || remaining > microseconds::zero())
        return;
    // A module already closed stops here, which keeps later ticks at zero from ending it again.
    if (clock_->moduleId() != currentModuleId_ || closedModuleId_ == clock_->moduleId())
        return;
    if (phase_ != ExamPhase::running && phase_ != ExamPhase::review)
        return;
    timeUp();
}

void ExamEngine::timeUp() {
    ChangeBatch batch(*this);
    closeModule(clock_->moduleId());
    emitNotice(ExamNoticeKind::timeUp);
    onTimeUp();
}

void ExamEngine::showRemaining() {
    if (clock_)
        remainingTime_.set(displayedRemaining(clock_->remainingAt(deps_.clock.now())));
}

// --- Sleep and power ----------------------------------------------------------------

void ExamEngine::resetSleepBaseline() {
    lastMono_ = deps_.clock.now();
    lastWall_ = deps_.wallClock.now();
}

void ExamEngine::detectSleep() {
    const microseconds mono = deps_.clock.now();
    const Instant wall = deps_.wallClock.now();
    const auto previousMono = lastMono_;
    const auto previousWall = lastWall_;
    // The baseline moves before the drift is acted on, so a tick run from the sleep handling can't
    // count the same gap twice.
    lastMono_ = mono;
    lastWall_ = wall;
    if (!previousMono || !previousWall)
        return;
    // The monotonic line stands still while the machine sleeps; the wall
    // clock does not.
    const microseconds drift = (wall - *previousWall) - (mono - *previousMono);
    // If the wall clock advanced 10.25 s and the monotonic one 0.25 s, the drift is 10 s and
    // counts as sleep. Drift of 2 s or less, or a wall clock moved back, is dropped.
    if (drift > kSleepDriftThreshold)
        onSleep(drift);
}

void ExamEngine::onSleep(microseconds drift) {
    if (clock_)
        clock_->shiftEarlier(drift);
    // This comes before the kind's sync, because only a request sent at or after this instant may
    // force the server's figure.
    forceNextAnchor();
    armDeadline();
    syncAfterWake();
}

void ExamEngine::onPower(PowerEvent event) {
    if (disposed_)
        return;
    switch (event) {
    case PowerEvent::resumed:
        onTick();
        // Repeated here because the tick forces an anchor only when it measured enough drift, and
        // does nothing without a clock.
        forceNextAnchor();
        syncAfterWake();
        break;
    case PowerEvent::suspending:
        checkpoint(true);
        break;
    case PowerEvent::timeChanged:
        // A wall clock set by hand or by the network is not sleep.
        resetSleepBaseline();
        break;
    }
}

// --- Checkpoints ----------------------------------------------------------------------

void ExamEngine::checkpoint(bool force) {
    if (!clock_ || attemptId_ == 0 || disposed_)
        return;
    const microseconds now = deps_.clock.now();
    if (!force && lastCheckpoint_ && now - *lastCheckpoint_ < kCheckpointInterval)
        return;
    lastCheckpoint_ = now;
    using std::chrono::floor;
    using std::chrono::milliseconds;
    const std::int64_t remainingMs =
        std::chrono::duration_cast<milliseconds>(clock_->remainingAt(now)).count();
    const std::int64_t wallMs =
        floor<milliseconds>(deps_.wallClock.now().time_since_epoch()).count();
    // The figures are captured by value now, so a write that waits in the queue still stores a
    // remaining time and wall time taken together.
    enqueueWrite([&store = deps_.store, attemptId = attemptId_, remainingMs, wallMs,
                  paused = clock_->isFrozen()] {
        return store.saveCheckpoint(attemptId, remainingMs, wallMs, paused);
    });
}

// --- Server figures -------------------------------------------------------------------

void ExamEngine::forceNextAnchor() {
    forceAnchorSince_ = deps_.clock.now();
}

void ExamEngine::forceAnchorFor(std::int64_t moduleId) {
    forceAnchorModuleId_ = moduleId;
}

bool ExamEngine::applyServerAttempt(AttemptLite attempt, microseconds sent, microseconds received,
                                    AnchorRule rule) {
    const bool settled =
        attempt.state == AttemptState::scoring || attempt.state == AttemptState::completed;
    // With version 7 held, a reply at version 5 is refused, unless it says scoring or completed;
    // an equal version is adopted.
    if (serverAttempt_ && serverAttempt_->id == attempt.id &&
        serverAttempt_->version > attempt.version && !settled)
        return false;
    serverAttempt_ = std::move(attempt);
    const AttemptLite &adopted = *serverAttempt_;

    // The attempt is adopted either way, but the clock ignores figures for another module or for a
    // paused state that differs from its own.
    if (!clock_ || !adopted.module || adopted.module->id != clock_->moduleId() ||
        clock_->moduleId() != currentModuleId_ || adopted.timing.paused != clock_->isFrozen())
        return true;

    const std::int64_t moduleId = clock_->moduleId();
    // Only a request sent after the wake-up knows about the sleep.
    const bool forcedByWake = forceAnchorSince_ && sent >= *forceAnchorSince_;
    const bool force = forcedByWake || forceAnchorModuleId_ == moduleId;
    const bool midterm = kind_ == ExamKind::midterm;
    const bool changed =
        clock_->anchor(received, force ? AnchorRule::force : rule, sent, adopted.timing,
                       {.forceUpTolerance = midterm ? ModuleClock::kMidtermTolerance
                                                    : ModuleClock::kForceUpTolerance,
                        .midterm = midterm});
    // A reply without a remaining time leaves the force requests standing for a later one that has
    // it.
    if (force && adopted.timing.remainingMs) {
        if (forcedByWake)
            forceAnchorSince_.reset();
        if (forceAnchorModuleId_ == moduleId)
            forceAnchorModuleId_.reset();
    }
    if (changed) {
        armDeadline();
        onTick();
    } else {
        // Arming the deadline already re-plans the syncs, so only the unchanged case has to ask
        // for it.
        replanDeadlineSyncs();
    }
    return true;
}

void ExamEngine::adoptServerTiming(const AttemptLite &attempt, microseconds sent,
                                   microseconds received) {
    if (!clock_ || !attempt.module || attempt.module->id != clock_->moduleId() ||
        !attempt.timing.remainingMs)
        return;
    const microseconds server = std::chrono::milliseconds{*attempt.timing.remainingMs};
    ChangeBatch batch(*this);
    if (attempt.timing.paused) {
        clock_->setFrozen(server);
        setPaused(true);
    } else {
        // A frozen clock has to run again before it is anchored to a running figure.
        if (clock_->isFrozen())
            clock_->resume(deps_.clock.now(), server);
        clock_->anchor(received, AnchorRule::force, sent, attempt.timing);
        setPaused(false);
    }
    armDeadline();
    onTick();
}

void ExamEngine::freezeClock() {
    if (!clock_)
        return;
    clock_->freeze(deps_.clock.now());
    // With the clock now frozen, this only removes the pending deadline and re-plans the syncs.
    armDeadline();
    showRemaining();
}

void ExamEngine::resumeClock(std::optional<microseconds> remaining) {
    if (!clock_)
        return;
    clock_->resume(deps_.clock.now(), remaining);
    armDeadline();
    // A full tick rather than a mere display update, so resuming with nothing left ends the module
    // at once.
    onTick();
}

} // namespace quorlan
