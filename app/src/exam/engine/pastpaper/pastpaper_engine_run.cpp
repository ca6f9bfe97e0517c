/*
 * Carries a practice attempt from its start through the hand-in of its modules to its end. start()
 * and submitModule() change the local state at once and queue the matching outbox item, and
 * kickAfterWrites() follows behind in the write queue. Replies come back through onOutcome() and
 * onSendFailed(), which apply the server's view of the attempt or raise a problem. While a module
 * is open, two sync timers and a heartbeat queue its unsent changes; submitted_ bars a module from
 * further syncs and a second hand-in. finishAttempt() stops the timers, closes the attempt in the
 * store and starts the result polling.
 */
#include "core/async/detached.h"
#include "core/clock/clock.h"
#include "core/clock/monotonic_clock.h"
#include "core/clock/timer_scheduler.h"
#include "core/http/api_exception.h"
#include "core/models/wire_enum.h"
#include "exam/engine/outbox/outbox_sender.h"
#include "exam/engine/pastpaper/pastpaper_engine.h"
#include "exam/engine/pastpaper/pastpaper_texts.h"

#include <utility>
#include <variant>

namespace quorlan {

using std::chrono::microseconds;
namespace texts = pastpaper_texts;

namespace {

// In these two states no module is open any more: finishAttempt() starts polling for the result,
// and onOutcome() does not report an ignored hand-in.
bool isSettled(AttemptState state) {
    return state == AttemptState::scoring || state == AttemptState::completed;
}

// Drops the bool of an enqueue step so that it can stand in one list with the void steps given to
// writeTogether().
ExamStore::Step<void> withoutResult(ExamStore::Step<bool> step) {
    return [step = std::move(step)](SqliteConnection &db) { step(db); };
}

// The write queue takes callables that return a task; this is the task for entries that only need
// their turn in the queue.
QCoro::Task<> noWork() {
    co_return;
}

} // namespace

// --- Starting and handing in -------------------------------------------------------------

QCoro::Task<> PastpaperEngine::start() {
    const auto current = currentModuleId();
    if (isDisposed() || phase() != ExamPhase::welcome || !current)
        co_return;
    const auto &server = serverAttempt();
    // The server's remaining time counts only if it is for this very module and the module is not
    // yet active there. With remainingMs at 1920000 the module opens with 32 minutes; in every
    // other case it opens with its full time limit.
    const bool serverFigure = server && server->module && server->module->id == *current &&
                              server->timing.remainingMs &&
                              server->state != AttemptState::module1Active &&
                              server->state != AttemptState::module2Active;
    const microseconds remaining = serverFigure
                                       ? std::chrono::milliseconds{*server->timing.remainingMs}
                                       : timeLimitOf(*current);
    ChangeBatch batch(*this);
    runModule(*current, remaining, false);
    // The server's clock starts only when the start item reaches it, so its
    // first figure is taken either way: the student never gets less time
    // than the server counts, nor more.
    forceAnchorFor(*current);

    OutboxItem item;
    item.attemptId = attemptId();
    item.attemptKind = AttemptKind::pastpaper;
    item.lane = OutboxLane::exam;
    item.kind = OutboxKind::start;
    // Built from the attempt id alone, such as "start.42" for attempt 42, so a repeated start of
    // the same attempt carries the same key.
    item.idemKey = "start." + std::to_string(attemptId());
    item.createdWallMs = wallMs();
    // Sealed here, on this thread; a failure is the write queue's problem.
    enqueueWrite([&store = deps().store, attempt = attemptId(), module = *current, item] {
        // The local phase and the start item are handed over as one unit, so that the store does
        // not say "running" without a start to send.
        return store.writeTogether({store.localPhaseStep(attempt, kRunning, module),
                                    withoutResult(store.enqueueStep(item))});
    });
    kickAfterWrites();
    notifyChanged();
}

// Has nothing to await: it is done once the hand-in is queued, not when the server has it. Outside
// running and review it does nothing.
QCoro::Task<> PastpaperEngine::submit() {
    const auto current = currentModuleId();
    if (current && (phase() == ExamPhase::running || phase() == ExamPhase::review))
        submitModule(*current);
    co_return;
}

void PastpaperEngine::submitModule(std::int64_t moduleId) {
    // The student's own hand-in and the end of the time both lead here. Whichever comes second
    // finds the module in submitted_, or another module current, and changes nothing.
    if (isDisposed() || currentModuleId() != moduleId || submitted_.contains(moduleId))
        return;
    ChangeBatch batch(*this);
    submitted_.insert(moduleId);
    // A sync timer still armed here would only fire for a module that is already handed in.
    cancelSyncTimers();
    ++generation_;
    setPaused(false);

    const OutboxItem item = submitItem(moduleId);
    const auto next = moduleAfter(moduleId);
    const bool nextLoaded = next && hasQuestions(*next);
    // With no next module the stored phase is kSubmitting on the module just handed in. With one,
    // the row names the next module: kRunning if its questions are loaded, otherwise kTransition
    // until they arrive.
    const char *localPhase = !next ? kSubmitting : (nextLoaded ? kRunning : kTransition);
    ExamStore &store = deps().store;
    ExamStore::Step<void> handIn;
    try {
        // The item's payload is sealed now, on this thread.
        handIn = [enqueue = store.enqueueStep(item),
                  phaseStep = store.localPhaseStep(attemptId(), localPhase,
                                                   next.value_or(moduleId))](SqliteConnection &db) {
            enqueue(db);
            phaseStep(db);
        };
    } catch (const std::exception &error) {
        raise(EngineProblemKind::storageFailed, kStorageFailedMessage, false, error.what());
    }
    if (handIn)
        appendJournalWith(JournalOp::submit, std::move(handIn), {.moduleId = moduleId});
    kickAfterWrites();

    if (!next) {
        stopTimers();
        showPhase(ExamPhase::submitting);
        // savedOfflineShown_ is shared with onSendFailed(), so the student gets this notice once,
        // whichever of the two notices the lost connection first.
        if (!isOnline() && !savedOfflineShown_) {
            savedOfflineShown_ = true;
            emitNotice(ExamNoticeKind::savedOffline);
        }
    } else if (nextLoaded) {
        runModule(*next, timeLimitOf(*next), false);
        forceAnchorFor(*next);
    } else {
        // Both orders are read before standOn() makes the next module the current one.
        const std::int64_t from = moduleOrderOf(moduleId);
        const std::int64_t to = moduleOrderOf(*next);
        standOn(*next, ExamPhase::loading, microseconds::zero());
        toTransition(from, to);
    }
    notifyChanged();
}

// The kick is itself an entry in the write queue, so it runs behind the writes queued before it.
// Kicked directly, the sender could look before the new item is stored.
void PastpaperEngine::kickAfterWrites() {
    enqueueWrite([this, alive = guard_.token()] {
        if (alive)
            kickAndRefresh();
        return noWork();
    });
}

void PastpaperEngine::onTimeUp() {
    if (const auto current = currentModuleId())
        submitModule(*current);
}

// --- Syncing ------------------------------------------------------------------------------

void PastpaperEngine::scheduleSync() {
    if (isDisposed())
        return;
    syncQuiet_ = deps().timers.schedule(deps().timings.practiceSyncQuiet, [this] { syncNow(); });
    // Every call arms the quiet timer, but the longest timer is armed only by the first call since
    // the last sync. Changes that keep coming therefore cannot put a sync off beyond
    // practiceSyncLongest.
    if (!syncLongestArmed_) {
        syncLongestArmed_ = true;
        syncLongest_ =
            deps().timers.schedule(deps().timings.practiceSyncLongest, [this] { syncNow(); });
    }
}

void PastpaperEngine::cancelSyncTimers() {
    syncQuiet_.cancel();
    syncLongest_.cancel();
    // Must be cleared together with the cancel, or scheduleSync() would never arm the longest
    // timer again.
    syncLongestArmed_ = false;
}

void PastpaperEngine::syncNow() {
    // Both timers go first, even if nothing is sent below: whichever fired, the other has no work
    // left, and the next change arms a new pair.
    cancelSyncTimers();
    const auto current = currentModuleId();
    if (isDisposed() || !current || submitted_.contains(*current))
        return;
    if (phase() != ExamPhase::running && phase() != ExamPhase::review)
        return;
    if (hasUnsyncedChanges())
        queueSync();
}

void PastpaperEngine::onReviewOpened() {
    syncNow();
}

// Unlike syncNow(), this queues a sync even without unsynced changes and leaves the timers as they
// are.
void PastpaperEngine::syncAfterWake() {
    const auto current = currentModuleId();
    if (current && !submitted_.contains(*current) &&
        (phase() == ExamPhase::running || phase() == ExamPhase::review))
        queueSync();
}

// --- Heartbeat -------------------------------------------------------------------------------

void PastpaperEngine::startHeartbeat() {
    if (heartbeatRunning_ || isDisposed())
        return;
    heartbeatRunning_ = true;
    heartbeat_ = deps().timers.scheduleRepeating(deps().timings.practiceHeartbeat,
                                                 [this] { onHeartbeat(); });
}

void PastpaperEngine::onHeartbeat() {
    if (isDisposed())
        return;
    const bool examLaneBusy = sender() && sender()->examLaneBusy();
    // True when no row is pending and the exam lane is idle. It keeps the heartbeat from adding a
    // reopen or a probe while earlier work is still on its way.
    const bool nothingOwed = pendingCount() == 0 && !examLaneBusy;
    if (waitingForContent()) {
        if (nothingOwed)
            startDetached(reopen(), logFailure("reopen"));
        return;
    }
    const auto current = currentModuleId();
    if ((phase() != ExamPhase::running && phase() != ExamPhase::review) || !current ||
        submitted_.contains(*current))
        return;
    // Counts the beats of an open module, offline ones included; waiting for content does not
    // count.
    ++heartbeatTicks_;
    if (!isOnline()) {
        // The probe that finds the connection again.
        if (nothingOwed)
            queueSync();
        return;
    }
    // Online, the heartbeat is only a backstop for the sync timers: on every kBackstopTicks-th
    // beat it syncs if the server has acknowledged less than the journal holds, say 7 of 9, and
    // changes are still unsynced.
    if (heartbeatTicks_ % kBackstopTicks == 0 && acknowledgedSeq(*current) < journalSeq() &&
        hasUnsyncedChanges())
        queueSync();
}

// --- Replies of sent items --------------------------------------------------------------------

void PastpaperEngine::onOutcome(const OutboxItem &item, const OutboxReply &reply, microseconds sent,
                                microseconds received) {
    if (const auto *envelope = std::get_if<AttemptEnvelope>(&reply)) {
        applyAttempt(envelope->attempt, sent, received);
    } else if (const auto *write = std::get_if<WriteOutcome>(&reply)) {
        applyAttempt(write->attempt, sent, received);
    } else if (const auto *submitted = std::get_if<SubmitOutcome>(&reply)) {
        ChangeBatch batch(*this);
        // The next module's content goes in before the attempt is applied, so that a server state
        // standing on that module finds its questions in place.
        if (submitted->nextModule)
            moduleArrived(*submitted->nextModule, submitted->media);
        const AttemptLite &server = submitted->attempt;
        // An ignored hand-in matters only if the server has not moved past that module. Module 2
        // handed in while the server is on module 1 gives 2 >= 1 and raises the problem; module 1
        // handed in while the server is on module 2 gives 1 >= 2, is simply late, and raises
        // nothing.
        const bool refusedHere =
            !submitted->applied && submitted->reason == "module_not_active" &&
            !isSettled(server.state) && item.coversModule && server.module &&
            moduleOrderOf(*item.coversModule) >= moduleOrderOf(server.module->id);
        if (refusedHere) {
            raise(EngineProblemKind::sendRefused, texts::kSubmitRefused, false,
                  "submit " + item.idemKey + " ignored: server on module " +
                      std::to_string(server.module->id) + " (" + std::string(toWire(server.state)) +
                      ")");
        }
        applyAttempt(server, sent, received);
    }
}

void PastpaperEngine::onSendFailed(const OutboxItem &, const ApiException &error,
                                   OutboxFailure failure, microseconds sent,
                                   microseconds received) {
    switch (failure) {
    case OutboxFailure::network:
        if (phase() == ExamPhase::transition)
            showPhase(ExamPhase::offlineWaiting);
        if (phase() == ExamPhase::submitting && !savedOfflineShown_) {
            savedOfflineShown_ = true;
            emitNotice(ExamNoticeKind::savedOffline);
        }
        break;
    case OutboxFailure::retrying:
    // None of these three needs the student, so nothing is shown.
    case OutboxFailure::notExpired:
    case OutboxFailure::held:
        break;
    case OutboxFailure::parked:
        raise(EngineProblemKind::sendStuck, texts::kSendStuck, true, error.toString());
        break;
    case OutboxFailure::dead:
        if (const auto *refused = dynamic_cast<const ApiError *>(&error)) {
            const auto &attempt = refused->body().attempt;
            // A refusal may carry the server's attempt. Applying it brings the engine into line,
            // so below only a 404 still raises a problem when an attempt came along.
            if (attempt)
                applyAttempt(*attempt, sent, received);
            if (refused->status() == 404)
                raise(EngineProblemKind::notAvailable, texts::kNotAvailable, false,
                      error.toString());
            else if (!attempt)
                raise(EngineProblemKind::sendRefused, texts::kWriteRefused, false,
                      error.toString());
        }
        break;
    }
}

// --- Finishing ----------------------------------------------------------------------------------

void PastpaperEngine::finishAttempt(const AttemptLite &attempt) {
    // Read before finish() changes the phase. It becomes dropUnsent: rows are dropped if the
    // attempt ended while the student was still at work, and kept if the last hand-in was already
    // made.
    const bool whileRunning = phase() != ExamPhase::submitting && phase() != ExamPhase::done;
    ChangeBatch batch(*this);
    stopTimers();
    cancelSyncTimers();
    heartbeat_.cancel();
    heartbeatRunning_ = false;
    freezeClock();
    enqueueWrite([&store = deps().store, attempt = attemptId(), whileRunning, nowMs = wallMs()] {
        return closeAttemptInStore(store, attempt, whileRunning, nowMs);
    });
    // Queued behind the closing, so the pending count is read after the rows have been dropped.
    enqueueWrite([this, alive = guard_.token()] {
        if (alive)
            refreshPending();
        return noWork();
    });
    finish(ExamDoneReason::submitted);
    if (isSettled(attempt.state))
        startPolling();
}

// The ids and the time are taken by value, so they live in the coroutine's own frame and outlast
// the lambda that called it. The store is a reference and must outlive the task.
QCoro::Task<> PastpaperEngine::closeAttemptInStore(ExamStore &store, std::int64_t attemptId,
                                                   bool dropUnsent, std::int64_t wallMs) {
    if (dropUnsent)
        co_await store.dropUnsent(attemptId);
    auto examRows = store.countUnsent(attemptId, OutboxLane::exam);
    const std::int64_t exam = co_await std::move(examRows);
    auto urgentRows = store.countUnsent(attemptId, OutboxLane::urgent);
    const std::int64_t urgent = co_await std::move(urgentRows);
    // Answers still owed to the server stay until they are sent.
    if (exam + urgent == 0)
        co_await store.finishAttempt(attemptId, AttemptKind::pastpaper, wallMs);
    co_await store.markTerminal(attemptId, wallMs);
}

} // namespace quorlan
