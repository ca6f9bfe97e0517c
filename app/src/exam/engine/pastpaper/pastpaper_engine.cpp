/*
 * Keeps a practice sitting in step with the server's attempt. applyAttempt finishes a settled
 * sitting, reopens one that waits for questions, follows the server to a module held here, or
 * leaves the attempt to the base engine. It chooses by the phase, the module clock, the loaded
 * content and submitted_, the modules that count as done. The lockdown is taken on request and let
 * go once the phase or a problem no longer calls for it; after disposal, attempts and lock
 * requests are ignored.
 */
#include "exam/engine/pastpaper/pastpaper_engine.h"

#include "core/api/v1_api.h"
#include "core/async/detached.h"
#include "core/clock/clock.h"
#include "core/clock/monotonic_clock.h"
#include "exam/engine/pastpaper/pastpaper_texts.h"

#include <QDebug>
#include <algorithm>
#include <utility>

namespace quorlan {

using std::chrono::microseconds;

namespace {

bool isModuleActive(AttemptState state) {
    return state == AttemptState::module1Active || state == AttemptState::module2Active;
}

bool isSettled(AttemptState state) {
    return state == AttemptState::scoring || state == AttemptState::completed;
}

// Fresh links for the attempt's images, when the old ones expired.
QCoro::Task<std::vector<MediaRef>> freshMedia(V1Api &api, std::int64_t attemptId) {
    auto call = api.media(AttemptKind::pastpaper, attemptId);
    MediaResponse reply = co_await std::move(call);
    co_return std::move(reply.media);
}

} // namespace

// Only the pointer is kept, so step must outlive the handler, as a string literal does.
FailureHandler PastpaperEngine::logFailure(const char *step) {
    return [step](std::exception_ptr failure) {
        qWarning() << "practice engine:" << step << "failed:" << describeFailure(failure).c_str();
    };
}

// The downloader asks for the attempt id at each fetch of links, so an id set after construction
// is the one used.
PastpaperEngine::PastpaperEngine(EngineDeps deps, std::int64_t practiceTestId,
                                 std::string studentName, QObject *parent)
    : ExamEngine(deps, ExamKind::pastpaper, std::move(studentName), parent)
    , practiceTestId_(practiceTestId)
    , lockdown_(deps.native, deps.timers, false)
    , media_(deps.store, deps.native,
             [&wall = deps.wallClock] {
                 return std::chrono::floor<std::chrono::milliseconds>(wall.now().time_since_epoch())
                     .count();
             })
    , downloader_(media_, deps.fetchMedia,
                  [&api = deps.api, this] { return freshMedia(api, attemptId()); }) {}

PastpaperEngine::~PastpaperEngine() = default;

// --- Where the sitting stands ----------------------------------------------------------

std::optional<std::int64_t> PastpaperEngine::firstOpenFrom(std::optional<std::int64_t> from) const {
    if (!from)
        return std::nullopt;
    // The search includes the starting module: with modules 11 and 12 and 11 submitted, starting
    // at 11 gives 12, and once both are submitted it gives nothing. An id outside the list is its
    // own answer unless submitted.
    const auto &ids = moduleIds();
    auto place = std::find(ids.begin(), ids.end(), *from);
    if (place == ids.end())
        return submitted_.contains(*from) ? std::nullopt : from;
    for (; place != ids.end(); ++place) {
        if (!submitted_.contains(*place))
            return *place;
    }
    return std::nullopt;
}

// Goes by order alone and ignores submitted_, unlike firstOpenFrom. The last module and an unknown
// id have no successor.
std::optional<std::int64_t> PastpaperEngine::moduleAfter(std::int64_t moduleId) const {
    const auto &ids = moduleIds();
    const auto place = std::find(ids.begin(), ids.end(), moduleId);
    if (place == ids.end() || place + 1 == ids.end())
        return std::nullopt;
    return *(place + 1);
}

// A content entry can exist without its questions, so both are checked; an empty list still counts
// as present.
bool PastpaperEngine::hasQuestions(std::int64_t moduleId) const {
    const ModuleContent *content = moduleContent(moduleId);
    return content && content->questions.has_value();
}

// Review counts like running, so that applyAttempt does not restart a module whose answers are
// being reviewed.
bool PastpaperEngine::clockRunsFor(std::int64_t moduleId) const {
    const ModuleClock *clock = moduleClock();
    return clock && clock->moduleId() == moduleId &&
           (phase() == ExamPhase::running || phase() == ExamPhase::review);
}

// Offline waiting counts only while a transition is set, which tells a wait between modules from
// other offline waits.
bool PastpaperEngine::waitingForContent() const {
    const bool between = phase() == ExamPhase::transition ||
                         (phase() == ExamPhase::offlineWaiting && transition().has_value());
    return between && currentModuleId() && !hasQuestions(*currentModuleId());
}

bool PastpaperEngine::serverOn(const AttemptLite &attempt, std::int64_t moduleId) const {
    return isModuleActive(attempt.state) && attempt.module && attempt.module->id == moduleId;
}

// Shows a module with its clock paused and the timers stopped; runModule is the counterpart that
// starts the ticker and heartbeat.
void PastpaperEngine::standOn(std::int64_t moduleId, ExamPhase phase, microseconds shown) {
    ChangeBatch batch(*this);
    stopTimers();
    beginModule(moduleId, phase, shown, true);
}

void PastpaperEngine::runModule(std::int64_t moduleId, microseconds remaining, bool paused,
                                ExamPhase phase) {
    ChangeBatch batch(*this);
    beginModule(moduleId, phase, remaining, paused);
    setPaused(paused);
    startTicker();
    startHeartbeat();
}

void PastpaperEngine::writeLocalPhase(std::string phase,
                                      std::optional<std::int64_t> activeModuleId) {
    // An id of 0 means there is no attempt yet to write to.
    if (attemptId() == 0)
        return;
    // The write is queued, so the id and the phase are captured by value as they stand now.
    enqueueWrite(
        [&store = deps().store, attemptId = attemptId(), phase = std::move(phase), activeModuleId] {
            return store.setLocalPhase(attemptId, phase, activeModuleId);
        });
}

// Modules without loaded questions are left out, so the result claims no content that this engine
// lacks.
ContentHashes PastpaperEngine::loadedHashes() const {
    ContentHashes have;
    for (const std::int64_t moduleId : moduleIds()) {
        const ModuleContent *content = moduleContent(moduleId);
        if (content && content->questions)
            have.insertOrAssign(moduleId, content->contentHash);
    }
    return have;
}

void PastpaperEngine::raise(EngineProblemKind kind, const char *message, bool retryable,
                            std::optional<std::string> detail) {
    raiseProblem(EngineProblem{kind, message, retryable, std::move(detail)});
}

std::int64_t PastpaperEngine::wallMs() const {
    return std::chrono::floor<std::chrono::milliseconds>(deps().wallClock.now().time_since_epoch())
        .count();
}

// --- A server attempt --------------------------------------------------------------------

void PastpaperEngine::applyAttempt(AttemptLite attempt, microseconds sent, microseconds received) {
    if (isDisposed() || attempt.id != attemptId())
        return;
    // Tested first, because a settled attempt has no module left to follow. It is needed twice, so
    // it is not moved here.
    if (isSettled(attempt.state)) {
        keepServerAttempt(attempt);
        finishAttempt(attempt);
        return;
    }
    const auto current = currentModuleId();
    // The server is already on the awaited module, but its questions are missing, so the sitting
    // is reopened instead of run.
    if (current && waitingForContent() && serverOn(attempt, *current)) {
        keepServerAttempt(std::move(attempt));
        startDetached(reopen(), logFailure("reopen"));
        return;
    }
    // The clock test keeps a reply about the module already running from restarting it. The order
    // test keeps a late reply about module 1 from pulling the sitting back from module 2, while an
    // equal place is allowed so that a module shown but not yet running can start.
    if (isModuleActive(attempt.state) && attempt.module && hasQuestions(attempt.module->id) &&
        !clockRunsFor(attempt.module->id) &&
        (!current || moduleOrderOf(attempt.module->id) >= moduleOrderOf(*current))) {
        // The server moved on to a module this computer holds: follow it.
        const std::int64_t moduleId = attempt.module->id;
        // The module left behind counts as done, so firstOpenFrom will not return to it.
        if (current && *current != moduleId)
            submitted_.insert(*current);
        // The timing is read before the attempt is moved away below. With no remaining time given,
        // the module gets its full limit.
        const microseconds remaining = attempt.timing.remainingMs
                                           ? std::chrono::milliseconds{*attempt.timing.remainingMs}
                                           : timeLimitOf(moduleId);
        const bool paused = attempt.timing.paused;
        keepServerAttempt(std::move(attempt));
        ChangeBatch batch(*this);
        runModule(moduleId, remaining, paused);
        writeLocalPhase(kRunning, moduleId);
        notifyChanged();
        return;
    }
    applyServerAttempt(std::move(attempt), sent, received, AnchorRule::pastpaper);
}

// --- The lockdown gate -----------------------------------------------------------------

bool PastpaperEngine::wantsLockdown() const {
    if (isDisposed() || leaving_)
        return false;
    const ExamPhase now = phase();
    if (now != ExamPhase::running && now != ExamPhase::review && now != ExamPhase::transition)
        return false;
    // A required update ends the lockdown even in a running module; other problems leave it in
    // place.
    const auto &current = problem().value();
    return !current || current->kind != EngineProblemKind::updateRequired;
}

void PastpaperEngine::ensureLockdown() {
    if (isDisposed() || lockdown_.locked())
        return;
    lockdown_.lock();
}

void PastpaperEngine::updateLockdown() {
    if (!lockdown_.locked() && !lockdown_.lockLost())
        return;
    // These phases would fail wantsLockdown, so they return first and a lock taken before the
    // first module survives them.
    if (phase() == ExamPhase::welcome || phase() == ExamPhase::loading)
        return;
    if (!wantsLockdown())
        lockdown_.release();
}

void PastpaperEngine::releaseLockdown() {
    lockdown_.release();
}

// --- Disposal ----------------------------------------------------------------------------

void PastpaperEngine::dispose() {
    if (isDisposed())
        return;
    // The guard and the timers are stopped before the base engine is disposed. The lock is
    // released while the lockdown object is still usable, and its own disposal follows later.
    guard_.invalidate();
    cancelSyncTimers();
    heartbeat_.cancel();
    heartbeatRunning_ = false;
    pollTimer_.cancel();
    lockdown_.release();
    mediaProgress_.dispose();
    ExamEngine::dispose();
    lockdown_.dispose();
    result_.dispose();
}

} // namespace quorlan
