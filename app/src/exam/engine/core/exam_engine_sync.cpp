// The engine's side of the outbox: sync and submit snapshots, question
// reports, reachability and the sender's reports about each row.
#include "core/async/detached.h"
#include "core/async/timeout.h"
#include "core/clock/clock.h"
#include "exam/engine/core/exam_engine.h"
#include "exam/engine/outbox/outbox_hub.h"
#include "exam/engine/outbox/outbox_sender.h"
#include "exam/engine/store/exam_store.h"

#include <QDebug>
#include <chrono>
#include <utility>

namespace quorlan {

namespace {

// Given to startDetached as its error handler: detached work has no awaiting caller, so its
// failure ends as a warning in the log.
void logOutboxFailure(std::exception_ptr failure) {
    qWarning() << "exam engine: outbox work failed:" << describeFailure(failure).c_str();
}

// Takes the waiter by value, so the coroutine itself keeps it alive while suspended, even after
// reportWaiters_ has dropped its entry.
QCoro::Task<std::optional<QuestionReportResponse>>
replyOf(std::shared_ptr<Completion<std::optional<QuestionReportResponse>>> waiter) {
    co_await *waiter;
    co_return waiter->outcome().get();
}

} // namespace

// --- Items ------------------------------------------------------------------------

OutboxItem ExamEngine::newItem(OutboxLane lane, OutboxKind kind, std::string idemKey,
                               Json payload) const {
    using std::chrono::floor;
    using std::chrono::milliseconds;
    // The wall time is rounded down to whole milliseconds: 1500.9 ms becomes 1500. The covers
    // fields stay unset here; syncItem fills them for the rows that carry a module's state.
    return OutboxItem{
        .attemptId = attemptId_,
        .attemptKind = attemptKindOf(kind_),
        .lane = lane,
        .kind = kind,
        .idemKey = std::move(idemKey),
        .payload = std::move(payload),
        .createdWallMs = floor<milliseconds>(deps_.wallClock.now().time_since_epoch()).count(),
    };
}

// Reads the answers, the flags and journalSeq_ in one go, with no suspension between them, so the
// seq in the request describes exactly the state sent with it. With questions 7, 8 and 9 in the
// content and only 7 answered "D", the request holds 7: "D", 8: "" and 9: "".
SyncRequest ExamEngine::buildSyncRequest(std::int64_t moduleId) const {
    // Static, so that the reference below has something lasting to bind to when the module has no
    // answers yet.
    static const std::map<std::int64_t, std::string> kNoAnswers;
    const auto stored = answers_.find(moduleId);
    const auto &answers = stored == answers_.end() ? kNoAnswers : stored->second;
    SyncRequest request;
    request.moduleId = moduleId;
    request.seq = journalSeq_;
    // Every question of the content is present, so the server can tell an
    // answer cleared here from one it never heard of.
    if (const ModuleContent *content = moduleContent(moduleId); content && content->questions) {
        for (const Question &question : *content->questions) {
            const auto answer = answers.find(question.id);
            request.answers.insertOrAssign(question.id,
                                           answer == answers.end() ? "" : answer->second);
        }
    }
    // Adds answers to questions the content does not list, which is all of them while the content
    // is not loaded. Those already taken over above are left alone.
    for (const auto &[questionId, answer] : answers) {
        if (!request.answers.contains(questionId))
            request.answers.insertOrAssign(questionId, answer);
    }
    if (const auto flagged = flags_.find(moduleId); flagged != flags_.end())
        request.flagged.assign(flagged->second.begin(), flagged->second.end());
    return request;
}

// Builds the snapshot and records its seq as queued in the same step. A caller must therefore
// really queue the returned item, or hasUnsyncedChanges would count changes as on their way that
// are not.
OutboxItem ExamEngine::syncItem(OutboxKind kind, std::int64_t moduleId) {
    const SyncRequest request = buildSyncRequest(moduleId);
    queuedSeq_[moduleId] = request.seq;
    const std::string attempt = std::to_string(attemptId_);
    const std::string module = std::to_string(moduleId);
    // A sync key carries the seq, so snapshots of different states are different rows; a submit
    // key does not, so a module has one submit key per attempt. Attempt 12, module 3 at seq 40
    // gives "sync.12.3.40" and "submit.12.3".
    std::string key = kind == OutboxKind::submit
                          ? "submit." + attempt + "." + module
                          : "sync." + attempt + "." + module + "." + std::to_string(request.seq);
    OutboxItem item = newItem(OutboxLane::exam, kind, std::move(key), request.toJson());
    // onItemSent reads these two back to know which module and seq an applied reply acknowledges.
    item.coversModule = moduleId;
    item.coversSeq = request.seq;
    return item;
}

void ExamEngine::queueSync() {
    if (!currentModuleId_ || attemptId_ == 0)
        return;
    queueOutboxItem(syncItem(OutboxKind::sync, *currentModuleId_), true);
}

OutboxItem ExamEngine::submitItem(std::int64_t moduleId) {
    return syncItem(OutboxKind::submit, moduleId);
}

// A module never queued counts as 0, below the seq of any entry numbered from 1.
std::int64_t ExamEngine::queuedSeqOf(std::int64_t moduleId) const {
    const auto found = queuedSeq_.find(moduleId);
    return found == queuedSeq_.end() ? 0 : found->second;
}

// True only if the newest seq is neither queued nor acknowledged. With journalSeq_ 12, queued 12
// and acknowledged 9 it is false, because the snapshot is already on its way; one more entry makes
// journalSeq_ 13 and the result true.
bool ExamEngine::hasUnsyncedChanges() const {
    return currentModuleId_ && queuedSeqOf(*currentModuleId_) < journalSeq_ &&
           acknowledgedSeq(*currentModuleId_) < journalSeq_;
}

// The row may not be stored yet when this returns. The lambda is no coroutine itself: it hands a
// copy of the item to storeOutboxItem, whose frame then owns it.
void ExamEngine::queueOutboxItem(OutboxItem item, bool thenRefresh) {
    enqueueWrite(
        [this, item = std::move(item), thenRefresh] { return storeOutboxItem(item, thenRefresh); });
}

QCoro::Task<> ExamEngine::storeOutboxItem(OutboxItem item, bool thenRefresh) {
    auto alive = guard_.token();
    // Copied before the first suspension, because members may not be read after it unless `alive`
    // still holds. The kick needs only this copy, the refresh needs the engine.
    const std::shared_ptr<OutboxSender> sender = sender_;
    auto storing = deps_.store.enqueue(std::move(item));
    co_await std::move(storing);
    // The sender outlives the engine: a row stored after dispose is still sent.
    if (sender)
        sender->kickAll();
    if (thenRefresh && alive)
        refreshPending();
}

// --- The sender -------------------------------------------------------------------

void ExamEngine::attachSender() {
    // The listener is set before the kick, so that sends started by it are reported to this
    // engine.
    sender_ = deps_.outboxHub.senderFor(attemptId_, attemptKindOf(kind_));
    sender_->setListener(this);
    prepareSender(*sender_);
    sender_->kickAll();
}

void ExamEngine::kickAndRefresh() {
    if (sender_)
        sender_->kickAll();
    refreshPending();
}

// Returns before the count is known; countPending delivers it later through setPendingCount.
void ExamEngine::refreshPending() {
    if (disposed_ || attemptId_ == 0)
        return;
    startDetached(countPending(), logOutboxFailure);
}

// Adds up the unsent rows of the exam and urgent lanes. The low lane is left out, as in
// onItemSending: 2 exam, 1 urgent and 4 low rows count as 3. The sum is set once at the end, so a
// partial count never shows.
QCoro::Task<> ExamEngine::countPending() {
    auto alive = guard_.token();
    // The store and the id are taken before the first suspension, after which the engine may be
    // gone.
    ExamStore &store = deps_.store;
    const std::int64_t attemptId = attemptId_;
    std::int64_t count = 0;
    try {
        auto exam = store.countUnsent(attemptId, OutboxLane::exam);
        count += co_await std::move(exam);
        if (!alive)
            co_return;
        auto urgent = store.countUnsent(attemptId, OutboxLane::urgent);
        count += co_await std::move(urgent);
    } catch (const std::exception &) {
        // The count shown stays as it was; the next refresh tries again.
        co_return;
    }
    if (alive)
        setPendingCount(count);
}

// --- Reachability -------------------------------------------------------------------

void ExamEngine::setOnline(bool online) {
    // Only a real change goes on: each sent item reports online again, and without this test each
    // would emit a reconnected notice.
    if (isOnline_ == online)
        return;
    isOnline_ = online;
    emitNotice(online ? ExamNoticeKind::reconnected : ExamNoticeKind::reconnecting);
    // Detached, since this method cannot wait for the retry; its failure goes to the log.
    if (online && sender_)
        startDetached(sender_->retryNow(), logOutboxFailure);
    if (online)
        onCameOnline();
    notifyChanged();
}

// The transition check runs even when setOnline found nothing to change, so a phase that began
// waiting while isOnline_ was already true is released by the next successful contact.
void ExamEngine::markOnline(bool online) {
    ChangeBatch batch(*this);
    setOnline(online);
    if (online)
        showTransitionWhenOnline();
}

void ExamEngine::showTransitionWhenOnline() {
    if (phase_ == ExamPhase::offlineWaiting && transition_)
        showPhase(ExamPhase::transition);
}

// --- What the sender reports ----------------------------------------------------------

void ExamEngine::onItemSending(const OutboxItem &item) {
    // Annotations and reports are not shown as sending.
    if (item.lane != OutboxLane::low)
        notifyChanged();
}

// A reply proves the server reachable, so the online state is brought up to date before the reply
// is handled by kind.
void ExamEngine::onItemSent(const OutboxItem &item, const OutboxReply &reply,
                            std::chrono::microseconds sentAt,
                            std::chrono::microseconds receivedAt) {
    if (disposed_)
        return;
    ChangeBatch batch(*this);
    markOnline(true);
    // A reply that was not applied acknowledges nothing: reconcile reads the journal from the
    // acknowledged seq on, so those entries must remain above it to be replayed.
    if (item.coversModule && item.coversSeq && replyFacts(reply).applied)
        acknowledgeSeq(*item.coversModule, *item.coversSeq);
    switch (item.kind) {
    case OutboxKind::start:
    case OutboxKind::sync:
    case OutboxKind::submit:
    case OutboxKind::offscreen:
        onOutcome(item, reply, sentAt, receivedAt);
        break;
    case OutboxKind::report:
        // Extracting removes the entry, so a waiter is settled from here once at most. There is
        // none for a report made offline or one whose wait has already timed out.
        if (auto waiter = reportWaiters_.extract(item.idemKey)) {
            Outcome<std::optional<QuestionReportResponse>> answer;
            const auto *response = std::get_if<QuestionReportResponse>(&reply);
            // A reply of another type settles the waiter with no value, which reportQuestion turns
            // into queued.
            answer.setValue(response ? std::optional(*response) : std::nullopt);
            waiter.mapped()->settle(std::move(answer));
        }
        break;
    case OutboxKind::annotation: {
        // Clean only while the row still holds what was sent: a change made
        // during the send is newer and still owed.
        try {
            // Read back from the payload and not from annotations_, which may already hold a newer
            // change.
            const auto sent = AnnotationWriteRequest::fromJson(JsonReader::of(item.payload));
            enqueueWrite([&store = deps_.store, sent] {
                return store.markAnnotationsSent(sent.ref, sent.targetId, sent.container,
                                                 sent.data);
            });
        } catch (const JsonFormatError &error) {
            // The backend took it: the row simply stays owed.
            qWarning() << "exam engine: sent annotation unreadable:" << error.what();
        }
        // Also reached when the payload was unreadable, so a change waiting behind this send still
        // gets its turn.
        afterAnnotationSettled(item);
        break;
    }
    }
    refreshPending();
    notifyChanged();
}

// Any failure other than network means the server was reached, so it marks the engine online. The
// waiter of a report is kept on network and retrying failures, since the row may still bring a
// reply while reportQuestion waits.
void ExamEngine::onItemFailed(const OutboxItem &item, const ApiException &error,
                              OutboxFailure failure, std::chrono::microseconds sentAt,
                              std::chrono::microseconds receivedAt) {
    if (disposed_)
        return;
    ChangeBatch batch(*this);
    markOnline(failure != OutboxFailure::network);
    if (item.kind == OutboxKind::report && failure != OutboxFailure::network &&
        failure != OutboxFailure::retrying) {
        // The report ended without a reply: it counts as queued.
        if (auto waiter = reportWaiters_.extract(item.idemKey)) {
            Outcome<std::optional<QuestionReportResponse>> nothing;
            nothing.setValue(std::nullopt);
            waiter.mapped()->settle(std::move(nothing));
        }
    }
    // Both conditions count: an UpdateRequired error with another failure kind raises no problem
    // here.
    if (failure == OutboxFailure::held && dynamic_cast<const UpdateRequired *>(&error))
        raiseProblem(EngineProblem{EngineProblemKind::updateRequired, kUpdateRequiredMessage, false,
                                   std::nullopt});
    onSendFailed(item, error, failure, sentAt, receivedAt);
    // Runs after every kind of failure. If the store refuses the waiting change again,
    // storeAnnotationItem puts it back behind the send.
    if (item.kind == OutboxKind::annotation)
        afterAnnotationSettled(item);
    refreshPending();
    notifyChanged();
}

// --- Question reports -----------------------------------------------------------------

QCoro::Task<ReportOutcome> ExamEngine::reportQuestion(ReportCategory category, std::string message,
                                                      std::int64_t questionId) {
    // A new id for each report keeps the waiters of two reports apart, even for the same question.
    const std::string key = "report." + deps_.newId();
    QuestionReportRequest request;
    request.questionId = questionId;
    request.category = category;
    request.message = std::move(message);
    if (attemptId_ != 0)
        request.attemptId = attemptId_;
    // Registered before the item is queued, so the reply cannot arrive ahead of its waiter. The
    // online state is read once, so that registering and waiting follow the same decision.
    auto waiter = std::make_shared<ReportWaiter>();
    const bool online = isOnline_;
    if (online)
        reportWaiters_[key] = waiter;
    queueOutboxItem(newItem(OutboxLane::low, OutboxKind::report, key, request.toJson()), false);
    if (!online) {
        // Sent later by the outbox.
        emitNotice(ExamNoticeKind::reportQueued);
        co_return ReportOutcome::queued;
    }

    auto alive = guard_.token();
    std::optional<QuestionReportResponse> reply;
    try {
        auto waiting = replyOf(waiter);
        auto limited = withTimeout(deps_.timers, deps_.timings.reportReplyWait, std::move(waiting));
        reply = co_await std::move(limited);
    } catch (const TimeoutError &) {
        // Still in the outbox: it is sent later.
    }
    // Lets the wait that lost the race end too.
    Outcome<std::optional<QuestionReportResponse>> nothing;
    nothing.setValue(std::nullopt);
    // The reply was copied out above, so this empty outcome cannot replace it. The waiter is held
    // by this frame and can be settled even if the engine is gone.
    waiter->settle(std::move(nothing));
    if (!alive)
        co_return ReportOutcome::queued;
    // Still present after a timeout, already extracted after a reply. Left in place, it would stay
    // in the map until the row is settled.
    if (const auto held = reportWaiters_.find(key);
        held != reportWaiters_.end() && held->second == waiter)
        reportWaiters_.erase(held);
    // A timeout, a final failure and a reply of another type all arrive here without a value and
    // count as queued.
    const ReportOutcome outcome = !reply           ? ReportOutcome::queued
                                  : reply->deduped ? ReportOutcome::deduped
                                                   : ReportOutcome::sent;
    emitNotice(outcome == ReportOutcome::queued    ? ExamNoticeKind::reportQueued
               : outcome == ReportOutcome::deduped ? ExamNoticeKind::reportDeduped
                                                   : ExamNoticeKind::reportSent);
    co_return outcome;
}

} // namespace quorlan
