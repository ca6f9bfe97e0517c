/*
 * Holds the state of one exam attempt and applies the student's actions to it. An edit checks
 * canEdit(), changes the maps in memory, journals answers and flags through a serial write queue,
 * schedules a sync and calls notifyChanged() last. Answers and flags are kept per module,
 * eliminations per question. Edits work on currentModuleId_, which beginModule() sets. After
 * dispose(), notifications and problems are suppressed, and a loadModuleState() still waiting
 * returns without touching the maps.
 */
#include "exam/engine/core/exam_engine.h"

#include "channels/power_events.h"
#include "core/async/failure.h"
#include "core/clock/clock.h"
#include "core/clock/monotonic_clock.h"
#include "exam/engine/outbox/outbox_sender.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace quorlan {

namespace {

// What a typed-in answer may hold: digits, a minus, a point and a slash.
bool isMathInputText(const std::string &value) {
    // Only length and characters are checked, not whether the text is a number, so half-typed
    // input such as "-" or "3/" passes. Empty text passes too; setAnswer() relies on that to treat
    // it as a clear.
    return value.size() <= ExamEngine::kMaxMathInputLength &&
           std::all_of(value.begin(), value.end(), [](char c) {
               return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '/';
           });
}

bool hasOption(const Question &question, const std::string &key) {
    const auto keys = question.optionKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

ExamEngine::ExamEngine(EngineDeps deps, ExamKind kind, std::string studentName, QObject *parent)
    : ExamSession(parent)
    , deps_(std::move(deps))
    , kind_(kind)
    , studentName_(std::move(studentName))
    , writeQueue_([this](std::exception_ptr failure) { onWriteFailed(failure); }) {
    // The connection is kept so that dispose() can cut it while the engine object still exists.
    powerSubscription_ = connect(&deps_.powerEvents, &PowerEvents::events, this,
                                 [this](PowerEvent event) { onPower(event); });
}

ExamEngine::~ExamEngine() = default;

// --- State ---------------------------------------------------------------------

const std::vector<Question> &ExamEngine::questions() const {
    // The method returns a reference, so the empty case needs a vector that outlives the call.
    static const std::vector<Question> kNone;
    if (!currentModuleId_)
        return kNone;
    const auto content = contents_.find(*currentModuleId_);
    if (content == contents_.end() || !content->second.questions)
        return kNone;
    return *content->second.questions;
}

std::int64_t ExamEngine::currentIndex() const {
    const auto count = static_cast<std::int64_t>(questions().size());
    // The clamp covers a stored index that is beyond the questions at hand: 5 with three questions
    // reads as 2. index_ itself is left as it is.
    return count == 0 ? 0 : std::clamp<std::int64_t>(index_, 0, count - 1);
}

std::optional<std::string> ExamEngine::answerFor(std::int64_t questionId) const {
    if (!currentModuleId_)
        return std::nullopt;
    const auto module = answers_.find(*currentModuleId_);
    if (module == answers_.end())
        return std::nullopt;
    const auto answer = module->second.find(questionId);
    // An empty stored string counts as unanswered, the same as no entry.
    if (answer == module->second.end() || answer->second.empty())
        return std::nullopt;
    return answer->second;
}

bool ExamEngine::isFlagged(std::int64_t questionId) const {
    if (!currentModuleId_)
        return false;
    const auto module = flags_.find(*currentModuleId_);
    return module != flags_.end() && module->second.contains(questionId);
}

std::set<std::string> ExamEngine::eliminatedFor(std::int64_t questionId) const {
    const auto found = eliminations_.find(questionId);
    return found == eliminations_.end() ? std::set<std::string>{} : found->second;
}

std::map<AnnotationContainer, std::vector<Annotation>>
ExamEngine::annotationsFor(std::int64_t questionId) const {
    const auto found = annotations_.find(questionId);
    return found == annotations_.end() ? std::map<AnnotationContainer, std::vector<Annotation>>{}
                                       : found->second;
}

bool ExamEngine::isReadOnly() const {
    // Two empty optionals compare equal, so without the first test an engine with no module at all
    // would match here as a closed one.
    if (closedModuleId_ && closedModuleId_ == currentModuleId_)
        return true;
    if (phase_ != ExamPhase::running)
        return true;
    // Even in the running phase, an offscreen countdown or a reached limit blocks editing.
    const auto &offscreen = offscreen_.value();
    return offscreen && (offscreen->countdown || offscreen->limitReached);
}

bool ExamEngine::canEdit() const {
    return !isReadOnly() && phase_ == ExamPhase::running && currentModuleId_.has_value();
}

const Question *ExamEngine::questionById(std::int64_t questionId) const {
    for (const auto &question : questions()) {
        if (question.id == questionId)
            return &question;
    }
    return nullptr;
}

std::optional<std::int64_t> ExamEngine::contentOrderOf(std::int64_t moduleId) const {
    const auto content = contents_.find(moduleId);
    if (content == contents_.end())
        return std::nullopt;
    return content->second.order;
}

std::int64_t ExamEngine::moduleOrderOf(std::int64_t moduleId) const {
    // The order given by the content wins. Without content, the place in moduleIds_ counts from 1:
    // with the ids 31 and 32, module 32 gives 2. An unknown module gives 0.
    if (const auto order = contentOrderOf(moduleId))
        return *order;
    const auto place = std::find(moduleIds_.begin(), moduleIds_.end(), moduleId);
    return place == moduleIds_.end() ? 0 : (place - moduleIds_.begin()) + 1;
}

std::string ExamEngine::attemptRef() const {
    // Attempt 7 gives "mt-7" for a midterm and "7" for the other kinds.
    const auto id = std::to_string(attemptId_);
    return kind_ == ExamKind::midterm ? "mt-" + id : id;
}

bool ExamEngine::currentAnswerIs(std::int64_t questionId, const std::string &value) const {
    // The optional is dereferenced unchecked, so callers must have passed canEdit() first, as
    // setAnswer() and toggleElimination() do.
    const auto module = answers_.find(*currentModuleId_);
    if (module == answers_.end())
        return false;
    const auto answer = module->second.find(questionId);
    return answer != module->second.end() && answer->second == value;
}

// --- Answers -------------------------------------------------------------------

void ExamEngine::setAnswer(std::int64_t questionId, const std::string &answer) {
    // The lookup covers the current module's questions only, so an id from another module is
    // ignored just like an edit while read-only.
    const Question *question = canEdit() ? questionById(questionId) : nullptr;
    if (!question)
        return;
    if (question->isMathInput) {
        if (!isMathInputText(answer))
            return;
        if (answer.empty()) {
            clearAnswer(questionId);
            return;
        }
    } else if (!hasOption(*question, answer) || eliminatedFor(questionId).contains(answer)) {
        return;
    }
    // Choosing the same answer again stops here, so it adds no journal row, sync or notification.
    if (currentAnswerIs(questionId, answer))
        return;
    answers_[*currentModuleId_][questionId] = answer;
    appendJournal(JournalOp::answer, {.qid = questionId, .value = answer});
    scheduleSync();
    notifyChanged();
}

void ExamEngine::clearAnswer(std::int64_t questionId) {
    if (!canEdit() || !questionById(questionId))
        return;
    const auto module = answers_.find(*currentModuleId_);
    // erase() gives the number of removed entries, so clearing an unanswered question leaves no
    // trace in the journal.
    if (module == answers_.end() || module->second.erase(questionId) == 0)
        return;
    appendJournal(JournalOp::clear, {.qid = questionId});
    scheduleSync();
    notifyChanged();
}

void ExamEngine::toggleFlag(std::int64_t questionId) {
    if (!canEdit() || !questionById(questionId))
        return;
    auto &flagged = flags_[*currentModuleId_];
    // insert() reports false when the flag was already there, which makes this call the second
    // half of the toggle; the flag is then removed.
    const bool nowFlagged = flagged.insert(questionId).second;
    if (!nowFlagged)
        flagged.erase(questionId);
    appendJournal(nowFlagged ? JournalOp::flag : JournalOp::unflag, {.qid = questionId});
    scheduleSync();
    notifyChanged();
}

void ExamEngine::toggleElimination(std::int64_t questionId, const std::string &optionKey) {
    const Question *question = canEdit() ? questionById(questionId) : nullptr;
    if (!question || !hasOption(*question, optionKey))
        return;
    // Eliminations stay in memory: no journal row is written for them, and beginModule() empties
    // the map. Only the answer that an elimination removes is journaled and synced.
    auto &eliminated = eliminations_[questionId];
    const bool nowEliminated = eliminated.insert(optionKey).second;
    if (!nowEliminated)
        eliminated.erase(optionKey);
    // An eliminated choice cannot stay the answer; restoring it later does
    // not bring the answer back.
    if (nowEliminated && currentAnswerIs(questionId, optionKey)) {
        answers_[*currentModuleId_].erase(questionId);
        appendJournal(JournalOp::clear, {.qid = questionId});
        scheduleSync();
    }
    notifyChanged();
}

void ExamEngine::toggleEliminator() {
    eliminatorOn_ = !eliminatorOn_;
    notifyChanged();
}

// --- Navigation ----------------------------------------------------------------

void ExamEngine::next() {
    if (phase_ != ExamPhase::running)
        return;
    // The size is made signed before 1 is subtracted. With no questions the limit is then -1
    // instead of a huge unsigned number, and next() opens the review.
    if (index_ < static_cast<std::int64_t>(questions().size()) - 1) {
        ++index_;
        notifyChanged();
    } else {
        openReview();
    }
}

void ExamEngine::back() {
    if (phase_ != ExamPhase::running || index_ <= 0)
        return;
    --index_;
    notifyChanged();
}

void ExamEngine::goTo(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(questions().size()))
        return;
    // Jumping is allowed from the review as well, and normally leads back to the running phase.
    if (phase_ != ExamPhase::running && phase_ != ExamPhase::review)
        return;
    index_ = index;
    // The review of a module whose time ran out stays the review.
    if (phase_ == ExamPhase::review && closedModuleId_ != currentModuleId_)
        phase_ = ExamPhase::running;
    notifyChanged();
}

void ExamEngine::openReview() {
    if (phase_ != ExamPhase::running)
        return;
    phase_ = ExamPhase::review;
    // The hook runs with the phase already set to review, and before listeners hear of the change.
    onReviewOpened();
    notifyChanged();
}

// --- The attempt ------------------------------------------------------------------

void ExamEngine::adoptAttempt(std::int64_t attemptId, std::vector<std::int64_t> moduleIds,
                              std::optional<TestInfo> testInfo) {
    attemptId_ = attemptId;
    moduleIds_ = std::move(moduleIds);
    testInfo_ = std::move(testInfo);
}

void ExamEngine::keepServerAttempt(AttemptLite attempt) {
    serverAttempt_ = std::move(attempt);
}

void ExamEngine::putModuleContent(ModuleContent content) {
    const std::int64_t moduleId = content.id;
    // Content stored again under the same id replaces the old one, so references from questions()
    // and pointers from questionById() must not be kept across this call.
    contents_[moduleId] = std::move(content);
}

const ModuleContent *ExamEngine::moduleContent(std::int64_t moduleId) const {
    const auto found = contents_.find(moduleId);
    return found == contents_.end() ? nullptr : &found->second;
}

void ExamEngine::continueJournalAfter(std::int64_t seq) {
    // The counter never moves back, or sequence numbers would be used twice. At 12, a call with 9
    // changes nothing, and a call with 20 makes the next entry 21.
    journalSeq_ = std::max(journalSeq_, seq);
}

void ExamEngine::acknowledgeSeq(std::int64_t moduleId, std::int64_t seq) {
    auto &acked = ackedSeq_[moduleId];
    // Replies may arrive out of order; a lower number that comes late does not undo a higher one.
    // A module seen for the first time starts from 0.
    acked = std::max(acked, seq);
}

std::int64_t ExamEngine::acknowledgedSeq(std::int64_t moduleId) const {
    const auto found = ackedSeq_.find(moduleId);
    return found == ackedSeq_.end() ? 0 : found->second;
}

// --- The sitting's state ------------------------------------------------------------

void ExamEngine::beginModule(std::int64_t moduleId, ExamPhase phase,
                             std::chrono::microseconds remaining, bool frozen) {
    // Module, phase and clock are all in place before the display, the deadline and the checkpoint
    // are dealt with, and listeners are told last. Answers and flags are not reset here, since
    // they are stored per module; loadModuleState() fills them.
    currentModuleId_ = moduleId;
    index_ = 0;
    eliminations_.clear();
    eliminatorOn_ = false;
    closedModuleId_.reset();
    transition_.reset();
    phase_ = phase;
    // A new clock is built each time, so no frozen time or hard deadline carries over from the
    // module before.
    clock_.emplace(frozen, moduleId, deps_.clock.now(), remaining);
    showRemaining();
    armDeadline();
    checkpoint(true);
    notifyChanged();
}

void ExamEngine::toTransition(std::int64_t fromNumber, std::int64_t toNumber) {
    // The timers stop before the clock they belong to is dropped.
    stopTimers();
    clock_.reset();
    transition_ = ModuleTransition{fromNumber, toNumber, true};
    phase_ = isOnline_ ? ExamPhase::transition : ExamPhase::offlineWaiting;
    notifyChanged();
}

void ExamEngine::showPhase(ExamPhase phase) {
    if (phase_ == phase)
        return;
    phase_ = phase;
    notifyChanged();
}

void ExamEngine::closeModule(std::int64_t moduleId) {
    if (closedModuleId_ == moduleId)
        return;
    closedModuleId_ = moduleId;
    notifyChanged();
}

void ExamEngine::setPaused(bool paused) {
    if (isPaused_ == paused)
        return;
    isPaused_ = paused;
    notifyChanged();
}

void ExamEngine::setPendingCount(std::int64_t count) {
    if (pendingCount_ == count)
        return;
    pendingCount_ = count;
    notifyChanged();
}

void ExamEngine::finish(ExamDoneReason reason) {
    // The first reason stands, with one exception: terminated still replaces any other reason, and
    // once set it is final. A second call with the same reason therefore notifies nobody.
    if (phase_ == ExamPhase::done &&
        (reason != ExamDoneReason::terminated || doneReason_ == ExamDoneReason::terminated))
        return;
    phase_ = ExamPhase::done;
    doneReason_ = reason;
    transition_.reset();
    notifyChanged();
}

QCoro::Task<> ExamEngine::loadModuleState(std::int64_t moduleId) {
    // The token is taken before the wait, because the engine may be disposed, or gone, by the time
    // the rows arrive. No member may be touched until it has been checked.
    auto alive = guard_.token();
    auto rows = co_await deps_.store.answers(attemptId_, moduleId);
    if (!alive)
        co_return;
    // The stored rows replace what is in memory instead of being merged into it. Both references
    // are taken after the wait, so nothing can have changed the maps under them.
    auto &answers = answers_[moduleId];
    auto &flagged = flags_[moduleId];
    answers.clear();
    flagged.clear();
    for (auto &[questionId, cell] : rows) {
        if (cell.value && !cell.value->empty())
            answers[questionId] = std::move(*cell.value);
        if (cell.flagged)
            flagged.insert(questionId);
    }
}

// --- Journal and write queue ------------------------------------------------------

JournalEntry ExamEngine::appendJournal(JournalOp op, JournalTarget target) {
    // A null action means that the journal row is written on its own.
    return appendJournalWith(op, nullptr, std::move(target));
}

JournalEntry ExamEngine::appendJournalWith(JournalOp op, ExamStore::Step<void> action,
                                           JournalTarget target) {
    using std::chrono::floor;
    using std::chrono::milliseconds;
    JournalEntry entry;
    entry.attemptId = attemptId_;
    // The number is taken at once, not in the queued job, so entries are numbered in the order of
    // the student's actions.
    entry.seq = ++journalSeq_;
    // An explicit target comes first, then the current module, and 0 stands for no module.
    entry.moduleId = target.moduleId.value_or(currentModuleId_.value_or(0));
    entry.qid = target.qid;
    entry.op = op;
    entry.value = std::move(target.value);
    entry.monoMs = deps_.clock.now().count() / 1000;
    entry.wallMs = floor<milliseconds>(deps_.wallClock.now().time_since_epoch()).count();
    // The step is made inside the job: sealing may fail, and a failure belongs
    // to the queue, not to the student's operation.
    if (!action) {
        // The job holds the store and a copy of the entry but not the engine, so it does not
        // depend on the engine being alive. The store outlives both.
        enqueueWrite([&store = deps_.store, entry] { return store.writeJournal(entry); });
    } else {
        // The row and the action go to the store in one call, so the caller need not queue the
        // action separately.
        enqueueWrite([&store = deps_.store, entry, action = std::move(action)] {
            return store.writeTogether({store.journalStep(entry), action});
        });
    }
    return entry;
}

void ExamEngine::enqueueWrite(SerialQueue::Job action) {
    writeQueue_.enqueue(std::move(action));
}

void ExamEngine::onWriteFailed(std::exception_ptr failure) {
    // After dispose the store may be closed under the queue: nobody listens.
    if (disposed_)
        return;
    raiseProblem(EngineProblem{EngineProblemKind::storageFailed, kStorageFailedMessage, false,
                               describeFailure(failure)});
}

// --- Notifications and lifecycle ------------------------------------------------------

ExamEngine::ChangeBatch::ChangeBatch(ExamEngine &engine)
    : engine_(engine) {
    // Batches may be nested, hence a count and not a flag. Three changes inside two nested batches
    // lead to a single changed() when the outer one closes.
    ++engine_.openBatches_;
}

ExamEngine::ChangeBatch::~ChangeBatch() {
    if (--engine_.openBatches_ > 0 || !engine_.heldNotification_)
        return;
    // The mark is cleared before notifying, so that a batch opened by a listener starts without a
    // leftover notification.
    engine_.heldNotification_ = false;
    engine_.notifyChanged();
}

void ExamEngine::notifyChanged() {
    if (disposed_)
        return;
    if (openBatches_ > 0) {
        heldNotification_ = true;
        return;
    }
    // The lockdown is brought up to date before the signal, so listeners see both in step. Inside
    // a batch both wait for its end.
    reevaluateLockdown();
    emit changed();
}

void ExamEngine::raiseProblem(EngineProblem problem) {
    if (disposed_)
        return;
    // Problems are published at once; an open batch does not hold them back.
    problem_.set(std::move(problem));
    reevaluateLockdown();
}

void ExamEngine::clearProblem() {
    if (disposed_ || !problem_.value())
        return;
    problem_.set(std::nullopt);
    reevaluateLockdown();
}

void ExamEngine::dispose() {
    if (disposed_)
        return;
    // This is set first, so that the steps below can no longer send changes or problems to
    // listeners. It also makes a second call harmless.
    disposed_ = true;
    // Coroutines that hold a token find it invalid when they resume, and return.
    guard_.invalidate();
    stopTimers();
    queueAnnotationsLeftAtDispose();
    // The sender goes on for the attempt, without a listener; another engine
    // of the attempt may have taken it over meanwhile.
    if (sender_ && sender_->listener() == this)
        sender_->setListener(nullptr);
    disconnect(powerSubscription_);
    // A report still waiting counts as queued: its row stays in the outbox.
    for (auto &[key, waiter] : std::exchange(reportWaiters_, {})) {
        Outcome<std::optional<QuestionReportResponse>> nothing;
        nothing.setValue(std::nullopt);
        waiter->settle(std::move(nothing));
    }
    closeFeeds();
}

} // namespace quorlan
