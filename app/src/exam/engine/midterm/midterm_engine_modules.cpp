// The running midterm: modules on the backend's clock, syncs on a rhythm and
// before the deadline, the hand-in at the deadline, the backend's answers to
// the outbox rows, the endings and the result.
#include "core/api/v1_api.h"
#include "core/async/detached.h"
#include "core/async/failure.h"
#include "core/clock/clock.h"
#include "core/clock/monotonic_clock.h"
#include "core/clock/timer_scheduler.h"
#include "core/http/api_exception.h"
#include "exam/engine/midterm/midterm_engine.h"
#include "exam/engine/outbox/outbox_sender.h"
#include "exam/engine/store/exam_store.h"

#include <QDebug>
#include <algorithm>
#include <utility>

namespace quorlan {

using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

void logModuleFailure(std::exception_ptr failure) {
    qWarning() << "midterm engine:" << describeFailure(failure).c_str();
}

// Scoring counts as ended too: the backend takes no more work then, even though the result is
// still to come.
bool settled(const AttemptLite &attempt) {
    return attempt.state == AttemptState::scoring || attempt.state == AttemptState::completed;
}

// The strike a sent offscreen row stands for.
std::string eventIdOf(const OutboxItem &item) {
    // The payload's own id wins. A payload that is no object, lacks "event_id" or holds something
    // other than a string there falls back to the row's idempotency key.
    if (item.payload.is_object()) {
        const auto id = item.payload.find("event_id");
        if (id != item.payload.end() && id->is_string())
            return id->get<std::string>();
    }
    return item.idemKey;
}

} // namespace

// --- Modules ---------------------------------------------------------------------------

void MidtermEngine::startModule(const AttemptLite &attempt, std::int64_t moduleId,
                                microseconds sentAt, microseconds receivedAt) {
    // A reply can arrive after the sitting has ended or the guard has reached its limit, and must
    // not start a module then.
    if (isDisposed() || phase() == ExamPhase::done || offscreenGuard_.limitReached())
        return;
    // The previous module's hand-in must not stay armed, nor be planned again by
    // replanDeadlineSyncs(), once another module begins.
    hardDeadlineTimer_.reset();
    deadlineModule_.reset();
    std::int64_t remainingMs = 0;
    // The backend's remaining time comes first. The full duration is used only when the reply's
    // module is the one being started; otherwise the module begins with 0 ms.
    if (attempt.timing.remainingMs)
        remainingMs = *attempt.timing.remainingMs;
    else if (attempt.module && attempt.module->id == moduleId)
        remainingMs = attempt.module->durationMs;

    ChangeBatch batch(*this);
    beginModule(moduleId, ExamPhase::running, milliseconds{remainingMs});
    // The backend's figure for a module begun here holds either way, within
    // the midterm's tolerance, and gives the hard deadline.
    forceAnchorFor(moduleId);
    applyServerAttempt(attempt, sentAt, receivedAt, AnchorRule::midterm);
    enqueueWrite([&store = deps().store, attemptId = attemptId(), moduleId] {
        return store.setLocalPhase(attemptId, "running", moduleId);
    });
    startTicker();
    // One repeating timer serves the whole sitting, so a later module keeps the rhythm already
    // running.
    if (!syncTimer_) {
        syncTimer_ = deps().timers.scheduleRepeating(deps().timings.midtermSyncInterval,
                                                     [this] { onSyncInterval(); });
    }
    startBatteryPoll();
    updateGuard();
    notifyChanged();
}

// --- Syncs -----------------------------------------------------------------------------

bool MidtermEngine::canSync() const {
    if (isDisposed() || attemptId() == 0 || !currentModuleId() ||
        submittedModules_.contains(*currentModuleId()))
        return false;
    // Transition and submitting are included because the module is still open between its deadline
    // and its hand-in. Once submittedModules_ holds it, the check above ends the syncs.
    switch (phase()) {
    case ExamPhase::running:
    case ExamPhase::review:
    case ExamPhase::transition:
    case ExamPhase::offlineWaiting:
    case ExamPhase::submitting:
        break;
    default:
        return false;
    }
    return !serverAttempt() || !settled(*serverAttempt());
}

void MidtermEngine::onSyncInterval() {
    // The backend takes this sync as the sitting's heartbeat, changes or not.
    if (canSync() && !blockReason_.value())
        queueSync();
}

void MidtermEngine::scheduleSync() {
    // Both conditions are read when the timer fires, not when it is set: during the wait the
    // module may have been handed in or another sync may have carried the changes.
    quietSyncTimer_ = deps().timers.schedule(deps().timings.midtermSyncQuiet, [this] {
        if (canSync() && hasUnsyncedChanges())
            queueSync();
    });
}

void MidtermEngine::syncAfterWake() {
    if (canSync())
        queueSync();
}

// Plans the syncs ahead of the deadline anew from the clock's present deadline. With no clock, or
// a frozen one, the plan stays as it is.
void MidtermEngine::replanDeadlineSyncs() {
    const ModuleClock *clock = moduleClock();
    if (!clock || clock->isFrozen())
        return;
    const std::int64_t moduleId = clock->moduleId();
    const microseconds now = deps().clock.now();
    for (const milliseconds offset : deps().timings.preDeadlineSyncs) {
        // Module 12 with an offset of 30000 ms gives "12/30000". The key marks a point as spent
        // for that module, so a deadline that moves later does not fire it twice.
        const std::string key = std::to_string(moduleId) + "/" + std::to_string(offset.count());
        // Dropped before the checks below, so a point that is skipped does not keep a timer set
        // for the old deadline.
        preDeadlineTimers_.erase(offset);
        if (firedPreDeadlineKeys_.contains(key))
            continue;
        const microseconds at = clock->deadline() - offset;
        // A point already behind is skipped, not made up for: with 20 s left, a 30 s offset lies
        // 10 s in the past.
        if (at <= now)
            continue;
        preDeadlineTimers_[offset] =
            deps().timers.schedule(at - now, [this, offset, key, moduleId] {
                // Marked before the check, so the point counts as spent even when no sync can be
                // queued.
                firedPreDeadlineKeys_.insert(key);
                if (canSync() && currentModuleId() == moduleId)
                    queueSync();
                preDeadlineTimers_.erase(offset);
            });
    }
    // Between the deadline and the hand-in, a corrected clock has to move the armed hand-in as
    // well. Before the deadline deadlineModule_ is empty and nothing is armed here.
    if (deadlineModule_ == moduleId && hardDeadlineTimer_)
        scheduleHardDeadline(moduleId);
}

// --- Deadline and hand-in ----------------------------------------------------------------

void MidtermEngine::onTimeUp() {
    if (const auto moduleId = currentModuleId())
        onModuleDeadline(*moduleId);
}

void MidtermEngine::onModuleDeadline(std::int64_t moduleId) {
    ChangeBatch batch(*this);
    appendJournal(JournalOp::deadline, {.moduleId = moduleId});
    quietSyncTimer_.cancel();
    deadlineModule_ = moduleId;
    // Armed from the clock before the transition lets the clock go.
    scheduleHardDeadline(moduleId);
    const auto &ids = moduleIds();
    // With modules 7 and 9, the deadline of 7 leads to the transition and that of 9 to submitting.
    // An empty list is treated like the last module.
    if (ids.empty() || ids.back() == moduleId) {
        showPhase(ExamPhase::submitting);
    } else {
        const std::int64_t order = moduleOrderOf(moduleId);
        toTransition(order, order + 1);
    }
    updateGuard();
    notifyChanged();
}

// Replaces the armed hand-in, if there is one. It needs the clock of this very module, and a
// module already handed in gets no new timer.
void MidtermEngine::scheduleHardDeadline(std::int64_t moduleId) {
    hardDeadlineTimer_.reset();
    const ModuleClock *clock = moduleClock();
    if (!clock || clock->moduleId() != moduleId || submittedModules_.contains(moduleId))
        return;
    // The backend's hard deadline is used when the clock has one, otherwise the deadline plus the
    // grace. With a deadline at 100 s and a grace of 5 s, the hand-in comes at 105 s.
    const microseconds hard =
        clock->hardDeadline().value_or(clock->deadline() + deps().timings.hardDeadlineGrace);
    // A hard deadline already past gives a wait of zero, so the hand-in is still made through the
    // timer.
    const microseconds wait = std::max(microseconds::zero(), hard - deps().clock.now());
    hardDeadlineTimer_ =
        deps().timers.schedule(wait, [this, moduleId] { submitAtDeadline(moduleId); });
}

void MidtermEngine::submitAtDeadline(std::int64_t moduleId) {
    // Checked again on firing, since a reply may have moved the sitting to the next module during
    // the grace.
    if (isDisposed() || currentModuleId() != moduleId || submittedModules_.contains(moduleId))
        return;
    // Marked before the row is stored, so canSync() refuses further syncs for this module at once
    // and a second call returns above.
    submittedModules_.insert(moduleId);
    deadlineModule_.reset();
    const OutboxItem item = submitItem(moduleId);
    ExamStore &store = deps().store;
    ExamStore::Step<void> handIn;
    try {
        // The outbox row and the local phase are joined into one step on the same connection,
        // which goes to the journal together with the submit entry.
        handIn = [enqueue = store.enqueueStep(item),
                  phase = store.localPhaseStep(attemptId(), "transition", moduleId)](
                     SqliteConnection &connection) {
            enqueue(connection);
            phase(connection);
        };
    } catch (const std::exception &error) {
        // The journal still records the hand-in; the next open reconciles.
        qWarning() << "midterm engine: hand-in not queued:" << error.what();
    }
    appendJournalWith(JournalOp::submit, std::move(handIn), {.moduleId = moduleId});
    wakeSenderAfterWrites();
}

// --- What the backend answers ---------------------------------------------------------------

void MidtermEngine::onOutcome(const OutboxItem &item, const OutboxReply &reply, microseconds sentAt,
                              microseconds receivedAt) {
    if (const auto *write = std::get_if<WriteOutcome>(&reply)) {
        applyAttempt(write->attempt, sentAt, receivedAt);
    } else if (const auto *submit = std::get_if<SubmitOutcome>(&reply)) {
        // The next module's content is stored before applyAttempt() runs. It then finds the
        // questions and starts the module directly, without another request through
        // openNextModule().
        std::optional<std::int64_t> next;
        if (submit->nextModule && submit->nextModule->questions) {
            next = submit->nextModule->id;
            putModuleContent(*submit->nextModule);
        }
        // Detached, so the next module does not wait for its media; that module's keys are fetched
        // first.
        startDetached(downloadMedia(submit->media, next), logModuleFailure);
        applyAttempt(submit->attempt, sentAt, receivedAt);
    } else if (const auto *strike = std::get_if<OffscreenOutcome>(&reply)) {
        // The guard takes the backend's figures first, because terminate() reads the count and the
        // limit back from it.
        offscreenGuard_.applyOutcome(eventIdOf(item), strike->graceSeconds, strike->limit,
                                     strike->terminated, strike->violations);
        if (strike->terminated) {
            keepServerAttempt(strike->attempt);
            terminate(true);
        } else {
            applyAttempt(strike->attempt, sentAt, receivedAt);
        }
    }
}

void MidtermEngine::applyAttempt(const AttemptLite &attempt, microseconds sentAt,
                                 microseconds receivedAt) {
    if (isDisposed() || attempt.id != attemptId())
        return;
    ChangeBatch batch(*this);
    applyServerInfo(attempt);
    // Looked at before the settled state, so an attempt that is both terminated and settled ends
    // as terminated and the guard is told.
    if (attempt.midterm && attempt.midterm->terminatedReason) {
        keepServerAttempt(attempt);
        terminate(true);
        return;
    }
    if (settled(attempt)) {
        keepServerAttempt(attempt);
        finishFromServer(attempt);
        return;
    }
    // Stands below the two endings on purpose: a sitting that the guard's limit ended here still
    // needs the backend's confirmation to clean up and poll. Other news is ignored by then.
    if (phase() == ExamPhase::done)
        return;
    const auto current = currentModuleId();
    // Only a module later in the order moves the sitting on. The same or an earlier one falls
    // through to the plain update at the end.
    if (attempt.module && current && attempt.module->id != *current &&
        moduleOrderOf(attempt.module->id) > moduleOrderOf(*current)) {
        // A late reply must not move the sitting to another module.
        if (serverAttempt() && attempt.version < serverAttempt()->version)
            return;
        // The backend has moved past this module, so its syncs and its hand-in at the hard
        // deadline must stop.
        submittedModules_.insert(*current);
        keepServerAttempt(attempt);
        // Content held without its questions cannot be shown, so it is fetched like content that
        // is absent.
        const ModuleContent *next = moduleContent(attempt.module->id);
        if (!next || !next->questions)
            startDetached(openNextModule(), logModuleFailure);
        else
            startModule(attempt, attempt.module->id, sentAt, receivedAt);
        return;
    }
    applyServerAttempt(attempt, sentAt, receivedAt, AnchorRule::midterm);
}

void MidtermEngine::onSendFailed(const OutboxItem &item, const ApiException &error,
                                 OutboxFailure failure, microseconds sentAt,
                                 microseconds receivedAt) {
    // Only an ApiError has a body that can carry an attempt; for other failures the attempt stays
    // empty.
    const auto *apiError = dynamic_cast<const ApiError *>(&error);
    const std::optional<AttemptLite> attempt =
        apiError ? apiError->body().attempt : std::optional<AttemptLite>{};
    switch (failure) {
    case OutboxFailure::network:
        // Only a transition turns into waiting offline. A running module goes on, as its work is
        // kept locally.
        if (phase() == ExamPhase::transition)
            showPhase(ExamPhase::offlineWaiting);
        notifyChanged();
        break;
    case OutboxFailure::retrying:
    case OutboxFailure::parked:
        break;
    case OutboxFailure::notExpired:
        // The module still has time by the backend's clock, so only the attempt and its timing are
        // taken over, without the module change or ending that applyAttempt() could bring.
        if (attempt)
            applyServerAttempt(*attempt, sentAt, receivedAt, AnchorRule::midterm);
        break;
    case OutboxFailure::dead:
        // A strike the backend refused for good will never be counted there,
        // so it must not count against the student here either.
        if (item.kind == OutboxKind::offscreen)
            offscreenGuard_.dropPending(eventIdOf(item));
        // An attempt in the refusal explains it, for example by a module change or an ending, so
        // the student sees a problem only without one.
        if (attempt)
            applyAttempt(*attempt, sentAt, receivedAt);
        else
            raiseProblem(EngineProblem{EngineProblemKind::sendRefused, kSendRefusedMessage, false,
                                       error.toString()});
        break;
    case OutboxFailure::held:
        if (const auto reason = blockReasonOf(error))
            onBlocked(*reason);
        break;
    }
}

QCoro::Task<> MidtermEngine::openNextModule() {
    // Several replies can name the later module while its content is still on the way; one request
    // is enough.
    if (openingNextModule_ || isDisposed())
        co_return;
    // The engine may be destroyed during any wait below. The token is taken before the first one
    // and checked before members are used again.
    auto alive = life_.token();
    openingNextModule_ = true;
    const microseconds sentAt = deps().clock.now();
    std::optional<ExamBundle> bundle;
    try {
        MidtermOpenRequest request;
        auto opening =
            deps().api.midtermOpen(attemptId(), std::move(request), sessionToken_.value_or(""));
        bundle = co_await std::move(opening);
    } catch (const NetworkError &) {
        if (alive)
            markOnline(false);
    } catch (const ApiException &error) {
        // The next outcome or sync asks again.
        qWarning() << "midterm engine: next module not opened:" << error.what();
    }
    if (!alive)
        co_return;
    // Cleared after a failed try too, or no later reply could ask again.
    openingNextModule_ = false;
    if (!bundle || isDisposed())
        co_return;

    for (ModuleContent &content : bundle->modules) {
        if (content.questions)
            putModuleContent(std::move(content));
    }
    const AttemptLite attempt = bundle->attempt;
    if (settled(attempt)) {
        finishFromServer(attempt);
        co_return;
    }
    if (!attempt.module)
        co_return;
    const std::int64_t moduleId = attempt.module->id;
    const ModuleContent *content = moduleContent(moduleId);
    if (!content || !content->questions)
        co_return;
    const auto answers = bundle->answers.find(moduleId);
    const auto flagged = bundle->flagged.find(moduleId);
    // The backend's saved answers and flags are matched with the local ones before the module
    // starts. A module without entries there passes empty lists.
    auto reconciling =
        reconcile(moduleId, answers ? *answers : OrderedMap<std::int64_t, std::string>{},
                  flagged ? *flagged : std::vector<std::int64_t>{});
    co_await std::move(reconciling);
    if (!alive || isDisposed())
        co_return;
    startDetached(downloadMedia(std::move(bundle->media), moduleId), logModuleFailure);
    keepServerAttempt(attempt);
    startModule(attempt, moduleId, sentAt, deps().clock.now());
}

// --- Endings ------------------------------------------------------------------------------

void MidtermEngine::terminate(bool toldByServer) {
    // When the guard's own limit ended the sitting, it knows already; only the backend's decision
    // has to be passed on to it.
    if (toldByServer)
        offscreenGuard_.terminate();
    offscreen_.set(OffscreenStatus{.count = offscreenGuard_.count(),
                                   .limit = offscreenGuard_.limit(),
                                   .countdown = std::nullopt,
                                   .limitReached = true});
    // An ending decided here is not final: the store rows stay and no result is asked for until a
    // reply confirms it.
    finishSitting(ExamDoneReason::terminated, toldByServer);
}

void MidtermEngine::finishFromServer(const AttemptLite &attempt) {
    const bool terminated = attempt.midterm && attempt.midterm->terminatedReason;
    finishSitting(terminated ? ExamDoneReason::terminated : ExamDoneReason::submitted, true);
}

// May run twice for one sitting, first for the guard's limit and then for the backend's
// confirmation. The second pass adds the clean-up and the polling.
void MidtermEngine::finishSitting(ExamDoneReason reason, bool final) {
    if (isDisposed())
        return;
    ChangeBatch batch(*this);
    stopTimers();
    cancelTimers();
    // Disarmed before the lock goes, so that the guard no longer watches when the student gets the
    // desktop back.
    offscreenGuard_.setArmed(false);
    lockdown_.release();
    if (final && attemptId() != 0) {
        enqueueWrite([this, attemptId = attemptId()] { return cleanUpFinished(attemptId); });
    }
    ExamEngine::finish(reason);
    if (final)
        startPolling();
}

QCoro::Task<> MidtermEngine::cleanUpFinished(std::int64_t attemptId) {
    auto alive = life_.token();
    ExamStore &store = deps().store;
    // The store and the time are taken before the first wait. The remaining steps use no member of
    // the engine, so they can finish after it is gone; only refreshPending() needs it alive.
    const std::int64_t wallMs =
        std::chrono::floor<milliseconds>(deps().wallClock.now().time_since_epoch()).count();
    auto dropping = store.dropUnsent(attemptId);
    co_await std::move(dropping);
    auto countingExam = store.countUnsent(attemptId, OutboxLane::exam);
    const std::int64_t exam = co_await std::move(countingExam);
    auto countingUrgent = store.countUnsent(attemptId, OutboxLane::urgent);
    const std::int64_t urgent = co_await std::move(countingUrgent);
    // A row still in flight may yet be answered: its journal stays until then.
    if (exam + urgent == 0) {
        auto finishing = store.finishAttempt(attemptId, AttemptKind::midterm, wallMs);
        co_await std::move(finishing);
    }
    // Done even with a row in flight, so the attempt is marked as ended while its journal waits.
    auto marking = store.markTerminal(attemptId, wallMs);
    co_await std::move(marking);
    if (alive)
        refreshPending();
}

// The poll timer is left out: a repeated final ending comes through here, and startPolling() would
// not restart a poll that polling_ says is running.
void MidtermEngine::cancelTimers() {
    syncTimer_.reset();
    quietSyncTimer_.cancel();
    hardDeadlineTimer_.reset();
    batteryTimer_.reset();
    preDeadlineTimers_.clear();
}

// --- Result -----------------------------------------------------------------------------------

void MidtermEngine::startPolling() {
    if (polling_ || result_.value() || isDisposed() || attemptId() == 0)
        return;
    polling_ = true;
    pollStart_ = deps().clock.now();
    startDetached(pollResult(), logModuleFailure);
}

void MidtermEngine::schedulePoll(microseconds wait) {
    // After the slow threshold the slow interval replaces every wait, including one the backend
    // asked for.
    if (deps().clock.now() - pollStart_ >= deps().timings.resultPollSlowAfter)
        wait = deps().timings.resultPollSlow;
    pollTimer_ =
        deps().timers.schedule(wait, [this] { startDetached(pollResult(), logModuleFailure); });
}

// Each run sets the timer for the next one, so requests follow one another and do not overlap. The
// chain ends with a completed result or the engine's disposal.
QCoro::Task<> MidtermEngine::pollResult() {
    auto alive = life_.token();
    std::optional<MidtermResult> reply;
    try {
        auto asking = deps().api.midtermResult(attemptId());
        reply = co_await std::move(asking);
    } catch (const NetworkError &) {
        if (alive)
            markOnline(false);
    } catch (const ApiException &error) {
        qWarning() << "midterm engine: result not read:" << error.what();
    }
    if (!alive || isDisposed())
        co_return;
    // A failed request does not end the polling; it is tried again after the usual interval.
    if (!reply) {
        schedulePoll(deps().timings.resultPoll);
        co_return;
    }
    markOnline(true);
    if (reply->state == AttemptState::completed) {
        result_.set(std::move(*reply));
        notifyChanged();
        co_return;
    }
    // The backend may set the pace: a pollAfterMs of 2000 waits 2 s, unless the slow interval
    // applies by then.
    schedulePoll(reply->pollAfterMs ? microseconds{milliseconds{*reply->pollAfterMs}}
                                    : microseconds{deps().timings.resultPoll});
}

} // namespace quorlan
