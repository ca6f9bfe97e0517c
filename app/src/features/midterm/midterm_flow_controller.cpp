/*
 * Works out the view from the engine's state and a few flags of its own, and changes those flags
 * in answer to the pages. Every engine signal it listens to ends in onEngineChanged, which starts
 * the termination hold if needed and emits changed; the actions set step_, loadState_ or
 * updateRequired_ and then notify. A sitting normally goes through prepare, the rules, perhaps the
 * code, and lockAndOpen. The coroutines can outlast the controller, so after waiting they check
 * the life token before they touch members.
 */
#include "features/midterm/midterm_flow_controller.h"

#include "core/clock/timer_scheduler.h"
#include "core/http/api_exception.h"
#include "exam/engine/midterm/midterm_blocked.h"
#include "exam/engine/midterm/midterm_engine.h"

#include <exception>
#include <utility>

namespace quorlan {

namespace {

bool isRunningState(AttemptState state) {
    return state == AttemptState::module1Active || state == AttemptState::module2Active;
}

} // namespace

MidtermFlowController::MidtermFlowController(std::shared_ptr<MidtermEngine> engine,
                                             TimerScheduler &timers, QObject *parent)
    : QObject(parent)
    , engine_(std::move(engine))
    , timers_(timers) {
    // The connections are stored so that dispose() can cut them before it shuts the engine down.
    const auto listen = [this](const auto *source, auto signal) {
        listeners_.push_back(connect(source, signal, this, [this] { onEngineChanged(); }));
    };
    MidtermEngine &e = *engine_;
    listen(&e, &ExamSession::changed);
    listen(&e.blockReason(), &ValueNotifierBase::changed);
    listen(&e.lockdown(), &LockdownController::changed);
    listen(&e.offscreen(), &ValueNotifierBase::changed);
    listen(&e.offscreenGuard().warning(), &ValueNotifierBase::changed);
    listen(&e.battery(), &ValueNotifierBase::changed);
    listen(&e.result(), &ValueNotifierBase::changed);
    listen(&e.problem(), &ValueNotifierBase::changed);
}

MidtermFlowController::~MidtermFlowController() {
    dispose();
}

bool MidtermFlowController::isTerminated() const {
    if (engine_->doneReason() == ExamDoneReason::terminated)
        return true;
    // The reached limit counts by itself, even while the engine has not yet given a reason for
    // being done.
    const auto &status = engine_->offscreen().value();
    return status && status->limitReached;
}

bool MidtermFlowController::needsAwake() const {
    if (disposed_ || isTerminated() || engine_->phase() == ExamPhase::done)
        return false;
    const auto &attempt = engine_->serverAttempt();
    // With no attempt known yet the answer is yes, so the computer also stays awake while the flow
    // is opening.
    return !attempt ||
           (attempt->state != AttemptState::scoring && attempt->state != AttemptState::completed);
}

// The order of the checks is the priority: the first match wins, and the later checks rely on the
// earlier ones having been ruled out.
MidtermView MidtermFlowController::view() const {
    if (loadState_ == MidtermLoadState::opening)
        return MidtermView::opening;
    if (loadState_ == MidtermLoadState::failed)
        return MidtermView::openFailed;
    // Comes before the done check because a terminated sitting can be in the done phase as well:
    // it shows terminated until terminatedSeen_ is set, then done.
    if (isTerminated() && !terminatedSeen_)
        return MidtermView::terminated;
    const MidtermEngine &e = *engine_;
    if (e.phase() == ExamPhase::done)
        return MidtermView::done;
    if (updateRequired_)
        return MidtermView::updateRequired;
    const auto block = e.blockReason().value();
    if (block == MidtermBlockReason::updateRequired)
        return MidtermView::updateRequired;
    if (block == MidtermBlockReason::sessionReplaced)
        return MidtermView::sessionMoved;

    // No module is loaded in the engine, so the server's attempt decides, together with step_.
    if (!e.currentModuleId()) {
        const auto &attempt = e.serverAttempt();
        if (!attempt)
            return MidtermView::notOpen;
        // An attempt already under way never shows the rules: with module2Active, a step_ of rules
        // or precheck gives resumePrecheck, and only code gives the code page.
        if (isRunningState(attempt->state))
            return step_ == MidtermStep::code ? MidtermView::code : MidtermView::resumePrecheck;
        if (attempt->state != AttemptState::notStarted)
            return MidtermView::notOpen;
        switch (step_) {
        case MidtermStep::rules:
            return MidtermView::rules;
        case MidtermStep::code:
            return MidtermView::code;
        case MidtermStep::precheck:
            return MidtermView::precheck;
        }
    }

    // The two block reasons with pages of their own have returned above; any other block, like a
    // missing lock, falls through to the resume pre-check.
    if (e.lockdown().locked() && !e.lockdown().lockLost() && !block) {
        switch (e.phase()) {
        case ExamPhase::running:
        case ExamPhase::review:
            return MidtermView::running;
        case ExamPhase::transition:
            return MidtermView::transition;
        case ExamPhase::offlineWaiting:
            return MidtermView::offlineWaiting;
        case ExamPhase::submitting:
            return MidtermView::submitting;
        default:
            return MidtermView::notOpen;
        }
    }
    // The lock is missing or lost, or the sitting is blocked until the
    // student locks again.
    return MidtermView::resumePrecheck;
}

std::int64_t MidtermFlowController::nextModuleNumber() const {
    // During a transition the engine names the target; otherwise it is the current module plus
    // one, so module 1 gives 2.
    if (const auto transition = engine_->transition())
        return transition->toModule;
    return engine_->moduleNumber() + 1;
}

std::string MidtermFlowController::subjectLabel() const {
    std::string subject = "READING_WRITING";
    if (const auto &reply = engine_->prepareReply())
        subject = reply->rules.subject;
    else if (const auto &test = engine_->testInfo())
        subject = test->subject;
    // Everything except "MATH" gets the second label, including the default used when neither a
    // reply nor test info is there.
    return subject == "MATH" ? "Math" : "Reading and Writing";
}

// --- Actions ---------------------------------------------------------------------------

QCoro::Task<> MidtermFlowController::prepare() {
    // The token and the engine copy are taken before the first suspension: one tells later whether
    // the controller still exists, the other keeps the engine alive while the request runs.
    auto alive = life_.token();
    std::shared_ptr<MidtermEngine> engine = engine_;
    loadState_ = MidtermLoadState::opening;
    notify();
    std::optional<MidtermPrepareResponse> reply;
    std::exception_ptr failure;
    try {
        auto asking = engine->prepare();
        reply = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    // The token is tested first, since disposed_ may not be read once the controller is destroyed.
    // A late reply or failure is then dropped.
    if (!alive || disposed_)
        co_return;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const UpdateRequired &) {
            updateRequired_ = true;
            // Marked ready, not failed, because view() checks the load state first and would
            // otherwise show the failure page instead of the update page.
            loadState_ = MidtermLoadState::ready;
        } catch (...) {
            loadState_ = MidtermLoadState::failed;
        }
    } else {
        // An attempt already running skips the rules: module1Active gives the precheck step, which
        // view() turns into the resume pre-check.
        step_ = isRunningState(reply->attempt.state) ? MidtermStep::precheck : MidtermStep::rules;
        loadState_ = MidtermLoadState::ready;
    }
    notify();
}

void MidtermFlowController::proceedFromRules() {
    const auto &reply = engine_->prepareReply();
    // The pre-check follows when no code is needed or it is already verified. A code still owed,
    // or no reply at all, leads to the code page.
    step_ = reply && (!reply->requiresCode || reply->codeVerified) ? MidtermStep::precheck
                                                                   : MidtermStep::code;
    notify();
}

QCoro::Task<> MidtermFlowController::submitCode(std::string code) {
    auto alive = life_.token();
    std::shared_ptr<MidtermEngine> engine = engine_;
    auto asking = engine->prepare(std::move(code));
    const MidtermPrepareResponse reply = co_await std::move(asking);
    // The request itself succeeded here, so the refusal is turned into an error the waiting page
    // can catch. It touches no members and so may come before the alive check.
    if (reply.requiresCode && !reply.codeVerified) {
        ApiErrorBody body;
        body.code = "code_incorrect";
        throw ApiError(403, std::move(body));
    }
    if (!alive || disposed_)
        co_return;
    step_ = MidtermStep::precheck;
    notify();
}

void MidtermFlowController::backToRules() {
    step_ = MidtermStep::rules;
    notify();
}

void MidtermFlowController::backFromPrecheck() {
    engine_->releaseLockdown();
    step_ = MidtermStep::rules;
    notify();
}

// Sorts the failure by type. True means the view has been dealt with and the lock released; on
// false the lock is left as it is and the caller has to rethrow.
bool MidtermFlowController::handleOpenFailure(std::exception_ptr failure, bool &prepareAgain) {
    try {
        std::rethrow_exception(failure);
    } catch (const MidtermCodeRequired &) {
        engine_->releaseLockdown();
        step_ = MidtermStep::code;
        notify();
        return true;
    } catch (const MidtermBlocked &blocked) {
        if (blocked.reason() == MidtermBlockReason::updateRequired) {
            engine_->releaseLockdown();
            updateRequired_ = true;
            notify();
            return true;
        }
        if (blocked.reason() == MidtermBlockReason::notLive) {
            engine_->releaseLockdown();
            // This is not a coroutine and cannot await prepare(), so the request to ask again is
            // passed back to lockAndOpen.
            prepareAgain = true;
            return true;
        }
    } catch (...) {
    }
    return false;
}

QCoro::Task<> MidtermFlowController::lockAndOpen() {
    auto alive = life_.token();
    std::shared_ptr<MidtermEngine> engine = engine_;
    std::exception_ptr failure;
    try {
        // The lock comes first: if it throws, open() is never called and no sitting starts on an
        // unlocked computer.
        auto locking = engine->lock();
        co_await std::move(locking);
        auto opening = engine->open();
        co_await std::move(opening);
    } catch (...) {
        // Carried out of the handler because co_await is not allowed inside a catch block, and the
        // recovery below may have to await prepare().
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // With the controller gone or disposed, no flag may be changed, but whoever awaits the task
    // still gets the failure.
    if (!alive || disposed_)
        std::rethrow_exception(failure);
    bool prepareAgain = false;
    if (!handleOpenFailure(failure, prepareAgain))
        std::rethrow_exception(failure);
    if (prepareAgain) {
        auto preparing = prepare();
        co_await std::move(preparing);
    }
}

QCoro::Task<> MidtermFlowController::relock() {
    auto alive = life_.token();
    std::shared_ptr<MidtermEngine> engine = engine_;
    // Without a loaded module there is nothing to relock into, so a resumed attempt has to be
    // opened as well.
    if (!engine->currentModuleId()) {
        auto opening = lockAndOpen();
        co_await std::move(opening);
        co_return;
    }
    std::exception_ptr failure;
    try {
        auto locking = engine->relock();
        co_await std::move(locking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // Only an update demand is absorbed here. Other failures pass through the empty handler to the
    // rethrow at the end, where the awaiting page receives them.
    if (alive && !disposed_) {
        try {
            std::rethrow_exception(failure);
        } catch (const MidtermBlocked &blocked) {
            if (blocked.reason() == MidtermBlockReason::updateRequired) {
                engine->releaseLockdown();
                updateRequired_ = true;
                notify();
                co_return;
            }
        } catch (...) {
        }
    }
    std::rethrow_exception(failure);
}

void MidtermFlowController::seeResult() {
    // Besides moving view() past the terminated page, this keeps applyHold from starting a hold
    // later.
    terminatedSeen_ = true;
    holdTimer_.cancel();
    notify();
}

void MidtermFlowController::dismissNotice() {
    engine_->dismissOffscreenNotice();
}

void MidtermFlowController::releaseLock() {
    engine_->releaseLockdown();
}

void MidtermFlowController::dispose() {
    if (disposed_)
        return;
    // Set first, so that signals set off by the steps below do not get out through notify(), and a
    // second call, such as the destructor's, returns at once.
    disposed_ = true;
    holdTimer_.cancel();
    for (const auto &listener : listeners_)
        disconnect(listener);
    listeners_.clear();
    engine_->releaseLockdown();
    engine_->dispose();
    // Makes the tokens held by suspended coroutines false, so they stop before using the
    // controller.
    life_.invalidate();
}

// --- Changes ---------------------------------------------------------------------------

void MidtermFlowController::onEngineChanged() {
    if (disposed_)
        return;
    applyHold();
    notify();
}

// The terminated page stays for a while before the flow moves on; the timer
// is made once per controller, so the page never comes back.
void MidtermFlowController::applyHold() {
    if (!isTerminated() || terminatedSeen_ || holdTimerMade_)
        return;
    // Engine changes during the six seconds come back here and return early, so they neither
    // restart nor lengthen the hold.
    holdTimerMade_ = true;
    holdTimer_ = timers_.schedule(kTerminatedHold, [this] { onHoldEnded(); });
}

void MidtermFlowController::onHoldEnded() {
    terminatedSeen_ = true;
    // Takes the normal route for its disposed check; applyHold returns at once because
    // terminatedSeen_ is now true.
    onEngineChanged();
}

void MidtermFlowController::notify() {
    if (!disposed_)
        emit changed();
}

} // namespace quorlan
