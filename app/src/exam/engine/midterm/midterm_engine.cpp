// The midterm's lockdown, desktop session and opening, the offscreen guard's
// wiring and the battery poll.
#include "exam/engine/midterm/midterm_engine.h"

#include "core/api/v1_api.h"
#include "core/async/delay.h"
#include "core/async/detached.h"
#include "core/async/failure.h"
#include "core/async/timeout.h"
#include "core/clock/clock.h"
#include "core/clock/monotonic_clock.h"
#include "core/clock/timer_scheduler.h"
#include "core/http/api_exception.h"
#include "core/native_bridge/native_bridge.h"
#include "exam/engine/midterm/midterm_blocked.h"
#include "exam/engine/outbox/outbox_sender.h"
#include "exam/engine/store/exam_store.h"

#include <QDebug>
#include <stdexcept>
#include <utility>

namespace quorlan {

using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

void logMidtermFailure(std::exception_ptr failure) {
    qWarning() << "midterm engine:" << describeFailure(failure).c_str();
}

std::int64_t wallMsOf(const Clock &wall) {
    return std::chrono::floor<milliseconds>(wall.now().time_since_epoch()).count();
}

bool settled(const AttemptLite &attempt) {
    return attempt.state == AttemptState::scoring || attempt.state == AttemptState::completed;
}

// Holds its own share of the completion, so the wait stays valid when applyOpen() gives up on it
// and returns first.
QCoro::Task<> waitFor(std::shared_ptr<Completion<void>> done) {
    co_await *done;
}

QCoro::Task<std::vector<MediaRef>> freshMediaLinks(V1Api &api, std::int64_t attemptId,
                                                   std::optional<std::string> session) {
    auto asking = api.media(AttemptKind::midterm, attemptId, std::move(session));
    MediaResponse fresh = co_await std::move(asking);
    co_return fresh.media;
}

// Runs the download and tells `finished` when it ended, however it ended.
QCoro::Task<> downloadThenSettle(QCoro::Task<> download,
                                 std::shared_ptr<Completion<void>> finished) {
    std::exception_ptr failure;
    try {
        co_await std::move(download);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed download also settles with a value: applyOpen() only needs to know that waiting
    // longer is pointless, and the failure itself goes to the log of the detached task.
    Outcome<void> outcome;
    outcome.setValue();
    finished->settle(std::move(outcome));
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

MidtermEngine::MidtermEngine(EngineDeps deps, std::int64_t midtermId, std::string studentName,
                             QObject *parent)
    : ExamEngine(deps, ExamKind::midterm, std::move(studentName), parent)
    , midtermId_(midtermId)
    , lockdown_(deps.native, deps.timers, true)
    , offscreenGuard_(
          OffscreenGuard::Sources{
              .awayNow = [&native = deps.native] { return native.awayNow(); },
              .newId = deps.newId,
              .elapsed = [&clock = deps.clock] { return clock.now(); },
              .onEvent = [this](const OffscreenEvent &event) { onOffscreenEvent(event); },
              .wallNow = [&wall = deps.wallClock] { return wall.now(); },
          },
          deps.timers) {
    // The connection handles are kept so that dispose() can cut both before it releases the lock
    // and changes the guard.
    guardListener_ = connect(&offscreenGuard_.status(), &ValueNotifierBase::changed, this,
                             [this] { mirrorGuard(); });
    lockListener_ =
        connect(&lockdown_, &LockdownController::changed, this, [this] { onLockChanged(); });
}

MidtermEngine::~MidtermEngine() {
    // Run here, while the members that dispose() uses still exist.
    dispose();
}

bool MidtermEngine::desktopRequired() const {
    const auto &attempt = serverAttempt();
    // Unknown counts as required: with no server attempt yet, or one without midterm details, the
    // stricter answer is given.
    return !attempt || !attempt->midterm || attempt->midterm->desktopRequired;
}

// --- Prepare -----------------------------------------------------------------------

QCoro::Task<MidtermPrepareResponse> MidtermEngine::prepare(std::optional<std::string> code) {
    auto alive = life_.token();
    MidtermPrepareRequest request;
    request.code = std::move(code);
    auto asking = deps().api.midtermPrepare(midtermId_, std::move(request));
    MidtermPrepareResponse reply = co_await std::move(asking);
    // The caller still gets the reply when the engine ended during the request, but no member is
    // updated.
    if (!alive || isDisposed())
        co_return reply;

    ChangeBatch batch(*this);
    markOnline(true);
    prepareReply_ = reply;
    const AttemptLite &attempt = reply.attempt;
    std::optional<TestInfo> test = testInfo();
    if (!test) {
        test = TestInfo{};
        test->id = midtermId_;
        test->subject = reply.rules.subject;
        test->title = reply.rules.title;
        test->tools.calculator = reply.rules.calculator;
        test->tools.referenceSheet = false;
    }
    adoptAttempt(attempt.id, attempt.moduleIds, test);
    keepServerAttempt(attempt);

    AttemptRecord record;
    record.id = attempt.id;
    record.kind = AttemptKind::midterm;
    record.refId = midtermId_;
    record.serverState = attempt.state;
    record.serverVersion = attempt.version;
    record.moduleIds = attempt.moduleIds;
    if (attempt.module)
        record.activeModuleId = attempt.module->id;
    record.localPhase = "prepare";
    record.updatedWallMs = wallMsOf(deps().wallClock);
    // The row is queued, not awaited, so prepare() returns without waiting for the disk;
    // applyOpen() waits for the queued writes before it reads the row back. The record is moved
    // into the job because this frame may be gone when it runs.
    enqueueWrite([&store = deps().store, record = std::move(record)] {
        return store.upsertAttempt(record);
    });

    applyServerInfo(attempt);
    if (settled(attempt))
        finishFromServer(attempt);
    notifyChanged();
    co_return reply;
}

// --- Lock and desktop session ------------------------------------------------------

QCoro::Task<> MidtermEngine::lock() {
    // An id of 0 means that prepare() has not adopted an attempt, and a session can be opened only
    // for one.
    if (attemptId() == 0)
        throw std::logic_error("prepare() first");
    auto alive = life_.token();
    if (!lockdown_.locked())
        lockdown_.lock();
    if (sessionToken_)
        co_return;
    std::exception_ptr failure;
    try {
        auto opening = openDesktopSession();
        co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure is held past the handler, since what happens to the lock depends on these
    // checks; a destroyed engine drops it without touching lockdown_.
    if (!failure || !alive)
        co_return;
    bool updateRequired = false;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        updateRequired = blockReasonOf(error) == MidtermBlockReason::updateRequired;
    } catch (...) {
    }
    // An update-required failure is fatal even where the desktop is optional. The lock is released
    // before the failure passes on, so the student is not left locked with no sitting.
    if (desktopRequired() || updateRequired) {
        lockdown_.release();
        std::rethrow_exception(failure);
    }
    // This attempt may be sat without the desktop session: the work goes
    // out without one.
    sessionRequired_ = false;
    if (sender())
        sender()->setSessionOptional(true);
}

QCoro::Task<> MidtermEngine::openDesktopSession() {
    auto alive = life_.token();
    const std::int64_t attemptId = this->attemptId();
    // Each try fetches a new challenge and proves its nonce, so a retry does not reuse the proof
    // of a failed request.
    for (int attempt = 0; attempt < kSessionTries; ++attempt) {
        std::exception_ptr failure;
        try {
            auto challenging = deps().api.midtermChallenge(attemptId);
            const LockdownChallenge challenge = co_await std::move(challenging);
            if (!alive)
                co_return;
            const LockdownProof proof = lockdown_.prove(attemptId, challenge.nonce);
            // Set before sending and left set when the answer is lost. The backend may then hold a
            // session this engine never learned of, and onBlocked() uses the flag to tell that
            // from another computer taking over.
            sessionRequestUnanswered_ = true;
            LockdownSessionRequest request;
            request.nonce = challenge.nonce;
            request.keyId = proof.keyId;
            request.mac = proof.mac;
            request.appVersion = proof.appVersion;
            request.precheck = proof.precheck;
            auto requesting = deps().api.midtermSession(attemptId, std::move(request));
            const LockdownSession session = co_await std::move(requesting);
            if (!alive)
                co_return;
            sessionRequestUnanswered_ = false;
            sessionToken_ = session.lockdownSession;
            sessionRequired_ = session.required;
            if (sender())
                sender()->setSessionOptional(!sessionRequired_);
            markOnline(true);
            co_return;
        } catch (const ApiException &) {
            // A handler cannot contain co_await, so the failure is carried out of it and sorted
            // below, where the retry wait is possible.
            failure = std::current_exception();
        }
        // Anything that is not the backend's answer (a refused proof, a
        // native failure) went out of the loop already: trying again cannot
        // change it.
        if (!alive)
            co_return;
        // Refusals with a block reason become MidtermBlocked and end the loop, as do lasting
        // errors. Transient backend errors and network failures fall through to the wait.
        try {
            std::rethrow_exception(failure);
        } catch (const ApiError &error) {
            if (const auto reason = blockReasonOf(error))
                throw MidtermBlocked(*reason, error.body().detail);
            if (!error.isTransient())
                throw;
        } catch (const NetworkError &) {
            markOnline(false);
        } catch (const ApiException &error) {
            if (const auto reason = blockReasonOf(error))
                throw MidtermBlocked(*reason);
            throw;
        }
        // The last try fails at once: waiting would only delay the student.
        if (attempt + 1 == kSessionTries)
            std::rethrow_exception(failure);
        // The wait is kSessionRetryStep times the number of failed tries, so one step after the
        // first failure.
        auto waiting = delay(deps().timers, kSessionRetryStep * (attempt + 1));
        co_await std::move(waiting);
        if (!alive)
            co_return;
    }
}

QCoro::Task<> MidtermEngine::relock() {
    auto alive = life_.token();
    if (!lockdown_.locked())
        lockdown_.lock();
    // A session still held is kept, and where the desktop is optional the lock alone is enough to
    // go on.
    if (!sessionToken_ && desktopRequired()) {
        std::exception_ptr failure;
        try {
            auto opening = openDesktopSession();
            co_await std::move(opening);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive)
            co_return;
        // With no session the new lock serves nothing, so it is released and the caller gets the
        // failure; the block reason stays as it was.
        if (failure) {
            lockdown_.release();
            std::rethrow_exception(failure);
        }
    }
    // The reason is cleared only after lock and session are in place, since updateGuard() does not
    // arm the guard while one is set.
    setBlockReason(std::nullopt);
    resumeSender();
    updateGuard();
}

void MidtermEngine::resumeSender() {
    if (!sender())
        return;
    sender()->clearHold();
    sender()->kickAll();
}

void MidtermEngine::onBlocked(MidtermBlockReason reason) {
    if (isDisposed())
        return;
    switch (reason) {
    case MidtermBlockReason::desktopRequired:
    case MidtermBlockReason::challengeInvalid:
    case MidtermBlockReason::proofInvalid:
        // These three are answered with a new challenge and proof, which needs the lock. Without
        // it, or when a renewal is already running, the student sees the one reason
        // desktopRequired and no second renewal starts.
        if (!lockdown_.locked() || renewing_)
            setBlockReason(MidtermBlockReason::desktopRequired);
        else
            startDetached(renewSession(), logMidtermFailure);
        break;
    case MidtermBlockReason::sessionReplaced:
        if (!sessionRequestUnanswered_ || !lockdown_.locked() || renewing_) {
            // Another computer took the sitting over.
            sessionToken_.reset();
            setBlockReason(MidtermBlockReason::sessionReplaced);
            // Released after the reason is set, so a lock change from the release cannot turn the
            // reason into lockLost in onLockChanged().
            releaseLockdown();
        } else {
            // The replacing session is this engine's own request, whose
            // answer never arrived.
            sessionRequestUnanswered_ = false;
            startDetached(renewSession(), logMidtermFailure);
        }
        break;
    case MidtermBlockReason::updateRequired:
        setBlockReason(MidtermBlockReason::updateRequired);
        raiseProblem(EngineProblem{EngineProblemKind::updateRequired, kUpdateRequiredMessage, false,
                                   std::nullopt});
        releaseLockdown();
        break;
    case MidtermBlockReason::notLive:
        // The backend has ended the sitting: what it holds is what counts.
        finishSitting(ExamDoneReason::submitted, true);
        break;
    case MidtermBlockReason::lockLost:
        setBlockReason(MidtermBlockReason::lockLost);
        break;
    }
}

QCoro::Task<> MidtermEngine::renewSession() {
    auto alive = life_.token();
    renewing_ = true;
    // The old token goes at once, so the sender's token source gives none while the new session is
    // being opened.
    sessionToken_.reset();
    bool renewed = false;
    try {
        auto opening = openDesktopSession();
        co_await std::move(opening);
        renewed = true;
    } catch (const std::exception &error) {
        qWarning() << "midterm engine: session renewal failed:" << error.what();
    }
    // openDesktopSession() returns normally for a destroyed engine too, so renewed alone does not
    // prove that members may be touched.
    if (!alive)
        co_return;
    renewing_ = false;
    if (renewed) {
        setBlockReason(std::nullopt);
        resumeSender();
    } else {
        setBlockReason(MidtermBlockReason::desktopRequired);
    }
}

void MidtermEngine::setBlockReason(std::optional<MidtermBlockReason> reason) {
    if (isDisposed())
        return;
    // Set before updateGuard(), which reads it: a reason disarms the guard, so time spent blocked
    // is not watched, and clearing it may arm the guard again.
    blockReason_.set(reason);
    updateGuard();
    notifyChanged();
}

// --- Open ----------------------------------------------------------------------------

QCoro::Task<> MidtermEngine::open() {
    auto alive = life_.token();
    for (int attempt = 0; attempt < kOpenTries; ++attempt) {
        const bool last = attempt + 1 == kOpenTries;
        // Read anew for each try, so that startModule() gets the sending time of the request that
        // was answered, not of the first one.
        const microseconds sentAt = deps().clock.now();
        std::exception_ptr failure;
        try {
            MidtermOpenRequest request;
            auto opening =
                deps().api.midtermOpen(attemptId(), std::move(request), sessionToken_.value_or(""));
            ExamBundle bundle = co_await std::move(opening);
            if (!alive || isDisposed())
                co_return;
            markOnline(true);
            // Runs inside the try, so the ApiError it raises for missing content is sorted by the
            // same handlers as an answer of the backend.
            auto applying = applyOpen(std::move(bundle), sentAt);
            co_await std::move(applying);
            co_return;
        } catch (const ApiException &) {
            failure = std::current_exception();
        }
        if (!alive || isDisposed())
            co_return;
        try {
            std::rethrow_exception(failure);
        } catch (const ApiError &error) {
            if (error.code() == "code_required")
                throw MidtermCodeRequired();
            if (const auto reason = blockReasonOf(error))
                throw MidtermBlocked(*reason, error.body().detail);
            // A refusal that carries a scoring or completed attempt is no failure to the caller:
            // the sitting finishes from that attempt and open() returns normally.
            if (error.body().attempt && settled(*error.body().attempt)) {
                keepServerAttempt(*error.body().attempt);
                finishFromServer(*error.body().attempt);
                co_return;
            }
            if (!error.isTransient() || last)
                throw;
        } catch (const NetworkError &) {
            markOnline(false);
            if (last)
                throw;
        } catch (const UpdateRequired &) {
            throw MidtermBlocked(MidtermBlockReason::updateRequired);
        }
        auto waiting = delay(deps().timers, kOpenRetryStep * (attempt + 1));
        co_await std::move(waiting);
        if (!alive)
            co_return;
    }
}

QCoro::Task<> MidtermEngine::applyOpen(ExamBundle bundle, microseconds sentAt) {
    auto alive = life_.token();
    const AttemptLite attempt = bundle.attempt;
    adoptAttempt(attempt.id, attempt.moduleIds, bundle.test);
    keepServerAttempt(attempt);
    // Midterm content is never written to the store.
    for (ModuleContent &content : bundle.modules) {
        if (content.questions)
            putModuleContent(std::move(content));
    }

    // Writes queued earlier, such as the row from prepare(), must land before the reads below, or
    // the restored state would miss them.
    auto settledWrites = writesSettled();
    co_await std::move(settledWrites);
    if (!alive)
        co_return;
    ExamStore &store = deps().store;
    auto readingSeq = store.maxJournalSeq(attempt.id);
    continueJournalAfter(co_await std::move(readingSeq));
    if (!alive)
        co_return;
    auto readingRow = store.attemptById(attempt.id);
    const std::optional<AttemptRecord> row = co_await std::move(readingRow);
    if (!alive)
        co_return;
    if (row) {
        for (const auto &[moduleId, seq] : row->ackedSeq)
            acknowledgeSeq(moduleId, seq);
    }
    auto readingSubmitted = store.submittedModules(attempt.id);
    const std::set<std::int64_t> submitted = co_await std::move(readingSubmitted);
    if (!alive)
        co_return;
    // Merged rather than assigned, so modules already marked as submitted in memory stay marked.
    submittedModules_.insert(submitted.begin(), submitted.end());
    auto restoring = restoreTools();
    co_await std::move(restoring);
    if (!alive)
        co_return;
    attachSender();
    auto readingStrikes = store.unsentOffscreenEventIds(attempt.id);
    const std::vector<std::string> strikes = co_await std::move(readingStrikes);
    if (!alive || isDisposed())
        co_return;
    // The strikes the backend has not received go in before its own count, so that both are
    // present when the limit is tested below.
    offscreenGuard_.restorePending(strikes);
    applyServerInfo(attempt);

    // The ending checks go from the backend's verdict to the local one: terminated there gives
    // terminate(true), a settled attempt finishes from the server, and a limit reached in the
    // guard gives terminate(false).
    if (attempt.midterm && attempt.midterm->terminatedReason) {
        terminate(true);
        co_return;
    }
    if (settled(attempt)) {
        finishFromServer(attempt);
        co_return;
    }
    if (offscreenGuard_.limitReached()) {
        // mirrorGuard() may have ended the sitting already, when the calls above changed the
        // guard's status.
        if (phase() != ExamPhase::done)
            terminate(false);
        co_return;
    }
    const ModuleContent *live = attempt.module ? moduleContent(attempt.module->id) : nullptr;
    if (!live || !live->questions || live->questions->empty()) {
        ApiErrorBody body;
        body.code = "no_content";
        body.detail = kNoContentDetail;
        throw ApiError(502, std::move(body));
    }
    const std::int64_t moduleId = attempt.module->id;

    // A module without saved answers or flags has no entry; reconcile() then gets empty
    // collections.
    const auto answers = bundle.answers.find(moduleId);
    const auto flagged = bundle.flagged.find(moduleId);
    auto reconciling =
        reconcile(moduleId, answers ? *answers : OrderedMap<std::int64_t, std::string>{},
                  flagged ? *flagged : std::vector<std::int64_t>{});
    const bool changed = co_await std::move(reconciling);
    if (!alive)
        co_return;
    restoreAnnotations(bundle.annotations);

    // The module starts with its first images or after a short wait.
    auto done = std::make_shared<Completion<void>>();
    // The download runs detached and shares ownership of done, so when the wait below times out it
    // carries on and can still settle it.
    startDetached(downloadThenSettle(downloadMedia(std::move(bundle.media), moduleId), done),
                  logMidtermFailure);
    try {
        auto limited = withTimeout(deps().timers, deps().timings.firstMediaWait, waitFor(done));
        co_await std::move(limited);
    } catch (const std::exception &) {
        // The rest of the images arrive while the module runs.
    }
    if (!alive || isDisposed())
        co_return;
    startModule(attempt, moduleId, sentAt, deps().clock.now());
    if (changed)
        queueSync();
}

QCoro::Task<> MidtermEngine::downloadMedia(std::vector<MediaRef> refs,
                                           std::optional<std::int64_t> firstModule) {
    // Returning at once settles the completion too, so applyOpen() does not wait for images that
    // will not be fetched.
    if (refs.empty() || !deps().fetchMedia)
        co_return;
    auto alive = life_.token();
    if (!downloader_) {
        // Reads the session token when links are refreshed, not when the downloader is built, so a
        // renewed session is used.
        MediaDownloader::Refresh refresh = [this] {
            return freshMediaLinks(deps().api, attemptId(), sessionToken_);
        };
        downloader_ = std::make_unique<MediaDownloader>(media_, deps().fetchMedia, refresh);
    }
    // The first module's keys are passed apart from the full list; being a set, it names an image
    // shared by two questions once.
    std::set<std::string> first;
    if (firstModule) {
        if (const ModuleContent *content = moduleContent(*firstModule);
            content && content->questions) {
            for (const Question &question : *content->questions) {
                for (auto &key : question.mediaKeys())
                    first.insert(std::move(key));
            }
        }
    }
    auto downloading = downloader_->download(std::move(refs), std::move(first));
    co_await std::move(downloading);
    if (alive && !isDisposed())
        notifyChanged();
}

// --- The guard and the lock ------------------------------------------------------------

void MidtermEngine::applyServerInfo(const AttemptLite &attempt) {
    if (!attempt.midterm)
        return;
    const MidtermAttemptInfo &info = *attempt.midterm;
    offscreenGuard_.applyServer(info.offscreenGraceSeconds, info.offscreenLimit,
                                info.terminatedReason.has_value(), info.offscreenViolations);
}

void MidtermEngine::updateGuard() {
    if (isDisposed())
        return;
    // A clock left from another module does not count as time left, and neither does one at
    // exactly zero.
    const ModuleClock *clock = moduleClock();
    const bool timeLeft = clock && clock->moduleId() == currentModuleId() &&
                          clock->remainingAt(deps().clock.now()) > microseconds::zero();
    const bool working = phase() == ExamPhase::running || phase() == ExamPhase::review;
    // The armed state is worked out afresh from its conditions, so this must be called after one
    // of them changes. The guard watches only during locked, unblocked work on a module with time
    // left; a transition or a reached limit turns it off.
    offscreenGuard_.setArmed(working && currentModuleId() && lockdown_.locked() &&
                             !lockdown_.lockLost() && !blockReason_.value() && !transition() &&
                             timeLeft && !offscreenGuard_.limitReached());
}

void MidtermEngine::onLockChanged() {
    if (isDisposed())
        return;
    if (lockdown_.lockLost() && !blockReason_.value() && phase() != ExamPhase::done)
        setBlockReason(MidtermBlockReason::lockLost);
    updateGuard();
}

void MidtermEngine::mirrorGuard() {
    if (isDisposed())
        return;
    offscreen_.set(offscreenGuard_.status().value());
    // false marks an ending decided here rather than by the backend; the phase test keeps a later
    // status change from ending the sitting twice.
    if (offscreenGuard_.limitReached() && phase() != ExamPhase::done)
        terminate(false);
    else
        notifyChanged();
}

void MidtermEngine::onOffscreenEvent(const OffscreenEvent &event) {
    // The idempotency key joins attempt and event: attempt 7 with event e1 gives off.7.e1, so the
    // same strike keeps the same key when it is sent again.
    OffscreenRequest request;
    request.eventId = event.eventId;
    request.occurredAt = event.wallTime;
    request.awayMs = event.awayMs;
    OutboxItem item{
        .attemptId = attemptId(),
        .attemptKind = AttemptKind::midterm,
        .lane = OutboxLane::urgent,
        .kind = OutboxKind::offscreen,
        .idemKey = "off." + std::to_string(attemptId()) + "." + event.eventId,
        .payload = request.toJson(),
        .createdWallMs = wallMsOf(deps().wallClock),
    };
    ExamStore::Step<void> enqueue;
    try {
        // enqueueStep() is called here, inside the try, so a failure to prepare the item is caught
        // now; the step stays empty and the journal entry is written without it.
        enqueue = [step = deps().store.enqueueStep(item)](SqliteConnection &connection) {
            step(connection);
        };
    } catch (const std::exception &error) {
        // The strike still counts here and stays in the journal.
        qWarning() << "midterm engine: strike not queued:" << error.what();
    }
    appendJournalWith(JournalOp::offscreen, std::move(enqueue), {.value = event.eventId});
    wakeSenderAfterWrites();
}

void MidtermEngine::wakeSenderAfterWrites() {
    // Goes through the write queue so that it runs after the writes already lined up; kicked
    // sooner, the sender might not find the strike. The token covers an engine that ended
    // meanwhile.
    enqueueWrite([this, alive = life_.token()]() -> QCoro::Task<> {
        if (alive)
            kickAndRefresh();
        co_return;
    });
}

void MidtermEngine::releaseLockdown() {
    // Disarmed before the lock goes, so that leaving the locked screen is not counted as a strike.
    offscreenGuard_.setArmed(false);
    lockdown_.release();
    batteryTimer_.reset();
}

// --- Battery ----------------------------------------------------------------------------

void MidtermEngine::startBatteryPoll() {
    if (batteryTimer_ || isDisposed())
        return;
    pollBattery();
    batteryTimer_ =
        deps().timers.scheduleRepeating(deps().timings.batteryPoll, [this] { pollBattery(); });
}

void MidtermEngine::pollBattery() {
    try {
        std::optional<BatteryStatus> status = deps().native.battery();
        // A machine without a battery shows as no status. When the reading throws, battery_ keeps
        // its last value.
        if (status && !status->hasBattery)
            status.reset();
        battery_.set(std::move(status));
    } catch (const std::exception &error) {
        qWarning() << "midterm engine: battery unreadable:" << error.what();
    }
}

// --- Sender and disposal ------------------------------------------------------------------

void MidtermEngine::prepareSender(OutboxSender &sender) {
    // The token is looked up when the sender asks instead of being copied, so a renewal reaches
    // the sender by itself; once the engine is gone the source gives none.
    sender.setSessionTokenSource([this, alive = life_.token()]() -> std::optional<std::string> {
        if (!alive)
            return std::nullopt;
        return sessionToken_;
    });
    sender.setSessionOptional(!sessionRequired_);
}

void MidtermEngine::dispose() {
    if (isDisposed())
        return;
    // Timers and signal connections go first, so that the release below cannot call back into
    // onLockChanged() or mirrorGuard().
    cancelTimers();
    pollTimer_.cancel();
    disconnect(guardListener_);
    disconnect(lockListener_);
    releaseLockdown();
    ExamEngine::dispose();
    // Coroutines suspended in a request find their token dead on resuming and return early.
    life_.invalidate();
    offscreenGuard_.dispose();
    lockdown_.dispose();
    blockReason_.dispose();
    battery_.dispose();
    result_.dispose();
    media_.clear();
}

} // namespace quorlan
