/*
 * Keeps the module's clock here and the server's clock in agreement while the student pauses,
 * resumes, exits or leaves. pause() and resume() change the local clock first and then ask the
 * server: a failed pause is undone, while a resume lost with the connection is remembered and sent
 * again by onCameOnline(). Both requests raise generation_ and compare it after the reply, so an
 * overtaken reply does not set the clock. Replies about the running module go through
 * applyTiming(), others through applyAttempt(). On the way out, the waits for writes and sends are
 * limited in time, so a slow store or network can't hold the student.
 */
#include "core/api/v1_api.h"
#include "core/async/completion.h"
#include "core/async/detached.h"
#include "core/async/timeout.h"
#include "core/clock/monotonic_clock.h"
#include "core/http/api_exception.h"
#include "exam/engine/outbox/outbox_sender.h"
#include "exam/engine/pastpaper/pastpaper_engine.h"

#include <exception>
#include <memory>
#include <utility>

namespace quorlan {

using std::chrono::microseconds;

namespace {

bool isSettled(AttemptState state) {
    return state == AttemptState::scoring || state == AttemptState::completed;
}

// Shares ownership of the Completion, so giving up this wait at the time limit leaves the
// request's result in place for settleLatePause().
QCoro::Task<AttemptEnvelope> replyOf(std::shared_ptr<Completion<AttemptEnvelope>> reply) {
    co_await *reply;
    co_return reply->outcome().get();
}

bool lostConnection(const std::exception_ptr &failure) {
    try {
        // The pointer must not be null. Callers get here only without an envelope, and then their
        // catch has stored a failure.
        std::rethrow_exception(failure);
    } catch (const NetworkError &) {
        return true;
    } catch (const TimeoutError &) {
        // A request that ran out of time counts as a lost connection, the same as a network error.
        return true;
    } catch (...) {
        return false;
    }
}

// The attempt an ApiError's body carried, if the failure is one.
std::optional<AttemptLite> refusedWith(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        return error.body().attempt;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

bool PastpaperEngine::canPause() const {
    const ModuleClock *clock = moduleClock();
    const auto current = currentModuleId();
    // The time check applies only when the clock belongs to the current module; a clock left from
    // another module does not block pausing by having run out.
    return isOnline() && !isPaused() && clock &&
           (phase() == ExamPhase::running || phase() == ExamPhase::review) && current &&
           !(clock->moduleId() == *current &&
             clock->remainingAt(deps().clock.now()) <= microseconds::zero());
}

bool PastpaperEngine::serverPausedHere(const AttemptLite &attempt) const {
    const auto current = currentModuleId();
    return attempt.timing.paused && attempt.module && current && attempt.module->id == *current;
}

// --- Pause -------------------------------------------------------------------------------

QCoro::Task<bool> PastpaperEngine::pause() {
    if (isDisposed())
        co_return false;
    if (!canPause()) {
        // Only the missing connection is explained to the student; the other refusals stay silent.
        if (!isOnline())
            emitNotice(ExamNoticeKind::pauseNeedsConnection);
        co_return false;
    }
    auto alive = guard_.token();
    if (hasUnsyncedChanges())
        syncNow();
    {
        ChangeBatch batch(*this);
        // Frozen before the server is asked, so the round trip costs no time. The checkpoint
        // follows setPaused() so that it records the paused state.
        freezeClock();
        setPaused(true);
        checkpoint(true);
        notifyChanged();
    }
    // Both values are compared again after the wait, when a resume or a new module may have
    // overtaken this request. canPause() has already made sure that moduleClock() is not null.
    const std::uint64_t generation = ++generation_;
    const std::int64_t clockModule = moduleClock()->moduleId();
    const microseconds sent = deps().clock.now();

    // The request is watched past its limit: a late reply still tells
    // whether the server paused (see settleLatePause).
    auto reply = std::make_shared<Completion<AttemptEnvelope>>();
    settleFrom(reply, deps().api.pastpaperPause(attemptId()));
    std::optional<AttemptEnvelope> envelope;
    std::exception_ptr failure;
    try {
        auto waiting = replyOf(reply);
        const microseconds limit = deps().timings.pauseRequestLimit;
        envelope = co_await withTimeout(deps().timers, limit, std::move(waiting));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return false;
    const microseconds received = deps().clock.now();

    if (envelope) {
        markOnline(true);
        const AttemptLite &attempt = envelope->attempt;
        // Example: this pause took generation 5 and a resume raised it to 6 before the reply came.
        // The reply's timing is then not applied, but if the server paused while the clock runs
        // here, it is asked to resume.
        if (generation != generation_) {
            if (!isPaused() && serverPausedHere(attempt))
                startDetached(serverResume(), logFailure("server resume"));
            co_return isPaused();
        }
        if (attempt.module && attempt.module->id == currentModuleId()) {
            applyTiming(attempt, sent, received);
            checkpoint(true);
            co_return attempt.timing.paused;
        }
        const bool resumeServer = !isPaused() && serverPausedHere(attempt);
        applyAttempt(attempt, sent, received);
        if (resumeServer)
            startDetached(serverResume(), logFailure("server resume"));
        co_return false;
    }

    ChangeBatch batch(*this);
    const ModuleClock *clock = moduleClock();
    // Undone only if nothing newer has touched the clock and it still belongs to the same module;
    // otherwise the newer state stands.
    if (generation == generation_ && clock && clock->moduleId() == clockModule) {
        // A failed pause costs the student no time.
        resumeClock();
        setPaused(false);
        checkpoint(true);
    }
    if (lostConnection(failure)) {
        markOnline(false);
        emitNotice(ExamNoticeKind::pauseNeedsConnection);
    } else if (auto attempt = refusedWith(failure)) {
        applyAttempt(std::move(*attempt), sent, received);
    }
    // Still unsettled means that only the wait ended, not the request, so the server may yet
    // pause. A request that has already failed has nothing more to tell.
    if (!reply->isSettled())
        startDetached(settleLatePause(reply), logFailure("late pause"));
    notifyChanged();
    co_return false;
}

QCoro::Task<> PastpaperEngine::settleLatePause(std::shared_ptr<Completion<AttemptEnvelope>> reply) {
    auto alive = guard_.token();
    co_await *reply;
    // No generation check is needed: the state at this moment is compared below. The by-value
    // `reply` keeps the attempt referred to alive.
    if (!alive || reply->outcome().failure())
        co_return;
    const AttemptLite &attempt = reply->outcome().get().attempt;
    markOnline(true);
    // The clock here runs again while the server holds it paused: resume it
    // there too, so the two agree.
    if (!isPaused() && serverPausedHere(attempt))
        co_await serverResume();
}

void PastpaperEngine::applyTiming(const AttemptLite &attempt, microseconds sent,
                                  microseconds received) {
    // Replies can overtake each other: with version 9 known, version 8 of the same attempt is
    // dropped, while an equal version is applied. Scoring and completed pass whatever their
    // version.
    const auto &known = serverAttempt();
    if (known && known->id == attempt.id && known->version > attempt.version &&
        !isSettled(attempt.state))
        return;
    keepServerAttempt(attempt);
    const ModuleClock *clock = moduleClock();
    // The attempt is kept in any case, but its timing may only move a clock that runs for the
    // same, current module.
    if (!clock || !attempt.module || attempt.module->id != clock->moduleId() ||
        currentModuleId() != clock->moduleId())
        return;
    ChangeBatch batch(*this);
    // Without a remaining time there is no figure to adopt, so only the paused or running state is
    // carried over.
    if (attempt.timing.remainingMs) {
        adoptServerTiming(attempt, sent, received);
    } else if (attempt.timing.paused) {
        freezeClock();
        setPaused(true);
    } else {
        resumeClock();
        setPaused(false);
    }
    notifyChanged();
}

// --- Resume ------------------------------------------------------------------------------

QCoro::Task<> PastpaperEngine::resume() {
    if (isDisposed() || !isPaused() || !moduleClock())
        co_return;
    {
        // The student can go on at once; the server is told afterwards, and its failure does not
        // freeze the clock again.
        ChangeBatch batch(*this);
        resumeClock();
        setPaused(false);
        checkpoint(true);
        notifyChanged();
    }
    co_await serverResume();
}

QCoro::Task<> PastpaperEngine::serverResume() {
    if (isDisposed())
        co_return;
    auto alive = guard_.token();
    // Also makes a pause reply still on its way out of date.
    const std::uint64_t generation = ++generation_;
    const microseconds sent = deps().clock.now();
    std::optional<AttemptEnvelope> envelope;
    std::exception_ptr failure;
    try {
        auto call = deps().api.pastpaperResume(attemptId());
        const microseconds limit = deps().timings.pauseRequestLimit;
        envelope = co_await withTimeout(deps().timers, limit, std::move(call));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    const microseconds received = deps().clock.now();
    if (!envelope) {
        if (lostConnection(failure)) {
            // Only a lost connection leaves a resume owed. When the server refuses, the attempt it
            // sends back is applied instead.
            resumePending_ = true;
            markOnline(false);
        } else if (auto attempt = refusedWith(failure)) {
            applyAttempt(std::move(*attempt), sent, received);
        }
        co_return;
    }
    // Cleared before the generation check: the server has answered, so nothing is owed even if the
    // reply itself is out of date.
    resumePending_ = false;
    markOnline(true);
    if (generation != generation_)
        co_return;
    const AttemptLite &attempt = envelope->attempt;
    const ModuleClock *clock = moduleClock();
    const bool sameModule = attempt.module && attempt.module->id == currentModuleId() && clock &&
                            clock->moduleId() == attempt.module->id;
    if (!sameModule) {
        applyAttempt(attempt, sent, received);
    } else if (!attempt.timing.paused) {
        // A reply that still says paused is not applied, so it can't freeze the clock the student
        // has just resumed.
        applyTiming(attempt, sent, received);
        checkpoint(true);
    }
}

void PastpaperEngine::onCameOnline() {
    forceNextAnchor();
    // The flag stays set until a resume is answered, so a repeat that fails is tried again the
    // next time the connection returns.
    if (resumePending_)
        startDetached(serverResume(), logFailure("server resume"));
}

// --- Save and exit, leave ------------------------------------------------------------------

QCoro::Task<SaveAndExitResult> PastpaperEngine::saveAndExit() {
    if (isDisposed() || phase() == ExamPhase::done)
        co_return SaveAndExitResult{isPaused()};
    auto alive = guard_.token();
    if (hasUnsyncedChanges() && (phase() == ExamPhase::running || phase() == ExamPhase::review))
        syncNow();
    bool paused = false;
    if (isPaused()) {
        // When already paused here, the result reports a pause only while online, since offline
        // the server may not know of it.
        paused = isOnline();
    } else if (canPause()) {
        try {
            auto pausing = pause();
            // This limit covers the whole pause() call, including its own wait for the request.
            // Running out is reported as not paused, and the exit goes on.
            const microseconds limit = deps().timings.saveAndExitPauseLimit;
            paused = co_await withTimeout(deps().timers, limit, std::move(pausing));
        } catch (const TimeoutError &) {
            paused = false;
        }
        if (!alive)
            co_return SaveAndExitResult{paused};
    }
    checkpoint(true);
    try {
        auto settled = writesSettled();
        const microseconds limit = deps().timings.leaveWait;
        // Running out of time here does not stop the exit either.
        co_await withTimeout(deps().timers, limit, std::move(settled));
    } catch (const TimeoutError &) {
    }
    if (!alive)
        co_return SaveAndExitResult{paused};
    ChangeBatch batch(*this);
    // The timers and the heartbeat stop before finish(), so no tick or sync starts on a sitting
    // that is done.
    stopTimers();
    cancelSyncTimers();
    heartbeat_.cancel();
    heartbeatRunning_ = false;
    finish(ExamDoneReason::savedAndExited);
    co_return SaveAndExitResult{paused};
}

QCoro::Task<> PastpaperEngine::leave() {
    if (isDisposed())
        co_return;
    auto alive = guard_.token();
    leaving_ = true;
    if (hasUnsyncedChanges() && (phase() == ExamPhase::running || phase() == ExamPhase::review))
        syncNow();
    try {
        co_await flush();
    } catch (const std::exception &) {
        // The lock goes whatever the last writes did.
    }
    // Reached after a failed flush too, so the lock does not outlive the sitting because of a
    // write error.
    if (alive)
        releaseLockdown();
}

QCoro::Task<> PastpaperEngine::flush() {
    auto alive = guard_.token();
    // The order matters: the sync and the checkpoint are asked for first, so that the wait for
    // writes can cover them, and the sender is waited for last because it sends what was written.
    // Each wait has its own leaveWait, so both together can take twice that.
    if (hasUnsyncedChanges())
        queueSync();
    checkpoint(true);
    try {
        auto settled = writesSettled();
        const microseconds limit = deps().timings.leaveWait;
        co_await withTimeout(deps().timers, limit, std::move(settled));
    } catch (const TimeoutError &) {
    }
    // Without a sender no sends can be waited for, and the flush ends with the writes.
    if (!alive || !sender())
        co_return;
    try {
        auto idle = sender()->whenIdle();
        const microseconds limit = deps().timings.leaveWait;
        co_await withTimeout(deps().timers, limit, std::move(idle));
    } catch (const TimeoutError &) {
    }
}

} // namespace quorlan
