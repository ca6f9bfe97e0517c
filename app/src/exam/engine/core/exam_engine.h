#pragma once

#include "channels/power_event.h"
#include "core/async/completion.h"
#include "core/async/life_guard.h"
#include "core/async/serial_queue.h"
#include "core/clock/instant.h"
#include "core/clock/timer_handle.h"
#include "core/models/exam_writes.h"
#include "exam/engine/clock/module_clock.h"
#include "exam/engine/core/engine_deps.h"
#include "exam/engine/core/module_work.h"
#include "exam/engine/outbox/outbox_listener.h"
#include "exam/engine/session/exam_session.h"
#include "exam/engine/store/exam_store.h"
#include "exam/engine/store/journal_entry.h"

#include <QMetaObject>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorlan {

class MediaStore;
class OutboxSender;

// What a journal entry is about; a missing module is the engine's current
// one, else 0.
struct JournalTarget {
    std::optional<std::int64_t> moduleId{};
    std::optional<std::int64_t> qid{};
    std::optional<std::string> value{};
};

// The part of a sitting every kind shares: the questions of the current
// module, the student's answers, flags, eliminations and annotations, the
// navigation between questions, and the answers journal.
//
// Every change lands in memory at once, so the screen reacts without
// waiting, and then in the store through the engine's one write queue: store
// writes of one engine run one after another, in the order they were
// queued, and a failed write neither blocks the next nor undoes the change in
// memory; it becomes the engine's storageFailed problem. Listeners hear of
// every observable change and of nothing after dispose().
//
// The kinds (practice test, midterm) load the attempt, schedule syncs and
// run the flow between modules through the protected operations below,
// which keep the state consistent; a kind's step that makes several changes
// is heard once through a ChangeBatch.
//
// The engine hands its work to the outbox (syncs, submits, annotations,
// reports) and is its attempt's sender's listener: replies move the
// acknowledged seqs forward, settle report waiters and mark annotation rows
// sent, and every outcome goes on to the kind.
class ExamEngine : public ExamSession, public OutboxListener {
    Q_OBJECT

public:
    static constexpr std::size_t kMaxMathInputLength = 5;
    static constexpr char kStorageFailedMessage[] =
        "Your answers couldn't be saved on this computer. Free some disk space, then keep going.";
    static constexpr char kUpdateRequiredMessage[] =
        "Update the Quorlan app to keep going — your answers are saved on this computer.";
    static constexpr double kMinZoom = 0.8;
    static constexpr double kMaxZoom = 1.6;
    static constexpr double kMinSplit = 0.25;
    static constexpr double kMaxSplit = 0.75;

    ExamEngine(EngineDeps deps, ExamKind kind, std::string studentName, QObject *parent = nullptr);
    ~ExamEngine() override;

    // --- ExamSession state ------------------------------------------------------
    ExamKind kind() const override { return kind_; }
    const std::string &studentName() const override { return studentName_; }
    std::int64_t attemptId() const override { return attemptId_; }
    const std::optional<AttemptLite> &serverAttempt() const override { return serverAttempt_; }
    const std::optional<TestInfo> &testInfo() const override { return testInfo_; }
    const std::vector<std::int64_t> &moduleIds() const override { return moduleIds_; }
    std::optional<std::int64_t> currentModuleId() const override { return currentModuleId_; }
    const std::vector<Question> &questions() const override;
    std::int64_t currentIndex() const override;
    std::optional<std::string> answerFor(std::int64_t questionId) const override;
    bool isFlagged(std::int64_t questionId) const override;
    std::set<std::string> eliminatedFor(std::int64_t questionId) const override;
    std::map<AnnotationContainer, std::vector<Annotation>>
    annotationsFor(std::int64_t questionId) const override;
    ExamPhase phase() const override { return phase_; }
    std::optional<ExamDoneReason> doneReason() const override { return doneReason_; }
    std::optional<ModuleTransition> transition() const override { return transition_; }
    bool isOnline() const override { return isOnline_; }
    bool isPaused() const override { return isPaused_; }
    std::int64_t pendingCount() const override { return pendingCount_; }
    bool isReadOnly() const override;
    bool canEdit() const override;
    bool eliminatorOn() const override { return eliminatorOn_; }
    double zoom() const override { return zoom_; }
    double split() const override { return split_; }
    bool highlighterOn() const override { return highlighterOn_; }
    const std::string &notesText() const override { return notesText_; }
    const std::optional<Json> &desmosState() const override { return desmosState_; }

    // --- Operations -----------------------------------------------------------
    // Invalid input and changes while not editable are ignored quietly.
    void setAnswer(std::int64_t questionId, const std::string &answer) override;
    void clearAnswer(std::int64_t questionId) override;
    void toggleFlag(std::int64_t questionId) override;
    void toggleElimination(std::int64_t questionId, const std::string &optionKey) override;
    void toggleEliminator() override;
    // Allowed in every phase; the row is stored as not yet sent, and the
    // container goes to the outbox 2 s after its last change.
    void setAnnotations(std::int64_t questionId, AnnotationContainer container,
                        std::vector<Annotation> annotations) override;
    // Clamped to 0.8 .. 1.6 in steps of 0.1.
    void setZoom(double zoom) override;
    // Clamped to 0.25 .. 0.75.
    void setSplit(double split) override;
    void toggleHighlighter() override;
    void setNotes(const std::string &text) override;
    // Not heard by the listeners: the calculator already shows it.
    void saveDesmosState(std::optional<Json> state) override;
    void next() override;
    void back() override;
    void goTo(std::int64_t index) override;
    void openReview() override;
    // Queued for the outbox; while online waits up to 3 s for the reply.
    QCoro::Task<ReportOutcome> reportQuestion(ReportCategory category, std::string message,
                                              std::int64_t questionId) override;
    QCoro::Task<std::optional<MediaBlob>> mediaFor(std::string key) override;
    // Runs once; queued store writes still finish, and annotation changes
    // still waiting to be sent go to the outbox.
    void dispose() override;

    // --- Sync ----------------------------------------------------------------------
    // A full snapshot of the module at the current journal seq: every
    // question of its content in content order (the empty text when not
    // answered), then any other stored answer; flagged ids ascending.
    SyncRequest buildSyncRequest(std::int64_t moduleId) const;
    // Changes of the current module that no queued or acknowledged write
    // covers.
    bool hasUnsyncedChanges() const;

    // --- The sender's listener -------------------------------------------------
    void onItemSending(const OutboxItem &item) override;
    void onItemSent(const OutboxItem &item, const OutboxReply &reply,
                    std::chrono::microseconds sentAt,
                    std::chrono::microseconds receivedAt) override;
    void onItemFailed(const OutboxItem &item, const ApiException &error, OutboxFailure failure,
                      std::chrono::microseconds sentAt,
                      std::chrono::microseconds receivedAt) override;
    // Counts the attempt's unsent exam and urgent rows in the background.
    void refreshPending() override;

    const Question *questionById(std::int64_t questionId) const;
    // The module's loaded content order, else its place in moduleIds() from 1,
    // else 0.
    std::int64_t moduleOrderOf(std::int64_t moduleId) const;
    // "42" for a practice attempt, "mt-42" for a midterm: the key of the
    // attempt's tools state.
    std::string attemptRef() const;

    // --- Journal and write queue -------------------------------------------------
    // Takes the next seq and queues the entry's store write; returns the entry.
    JournalEntry appendJournal(JournalOp op, JournalTarget target = {});
    // The same, with `action` run after the entry in the same transaction.
    JournalEntry appendJournalWith(JournalOp op, ExamStore::Step<void> action,
                                   JournalTarget target = {});
    // Runs the action after everything queued before it, failed or not.
    void enqueueWrite(SerialQueue::Job action);
    // Queue actions not finished.
    std::int64_t pendingWrites() const { return static_cast<std::int64_t>(writeQueue_.size()); }
    // Completes once everything queued so far has finished.
    QCoro::Task<> writesSettled() { return writeQueue_.drain(); }
    std::int64_t journalSeq() const { return journalSeq_; }
    bool isDisposed() const { return disposed_; }

    // --- Module clock -------------------------------------------------------------
    static constexpr std::chrono::milliseconds kTickInterval{250};
    static constexpr std::chrono::seconds kCheckpointInterval{5};
    // A wall clock that ran this much further than the monotonic one between
    // two looks means the machine slept.
    static constexpr std::chrono::seconds kSleepDriftThreshold{2};

    // The module's time limit: its loaded content's, else the server's
    // duration of its current module when that is this one, else zero.
    std::chrono::microseconds timeLimitOf(std::int64_t moduleId) const;
    // Null between modules.
    const ModuleClock *moduleClock() const { return clock_ ? &*clock_ : nullptr; }

protected:
    // Holds the engine's notifications back while it lives and then notifies
    // once if any was held, so a kind's step that changes several things is
    // heard as one change. Batches nest; only the outermost one notifies.
    class ChangeBatch {
    public:
        explicit ChangeBatch(ExamEngine &engine);
        ChangeBatch(const ChangeBatch &) = delete;
        ChangeBatch &operator=(const ChangeBatch &) = delete;
        ~ChangeBatch();

    private:
        ExamEngine &engine_;
    };

    std::optional<std::int64_t> contentOrderOf(std::int64_t moduleId) const override;

    // The kind's sync after a change of answers or flags.
    virtual void scheduleSync() = 0;
    // A practice engine syncs as soon as the review opens.
    virtual void onReviewOpened() {}
    // A practice engine re-evaluates its lockdown before every notification
    // and after a problem is raised.
    virtual void reevaluateLockdown() {}
    // The current module's time ran out while it was being worked on: a
    // practice engine hands it in, a midterm runs its deadline step. Called
    // once per module, inside the change that closes it.
    virtual void onTimeUp() {}
    // After sleep or a resume: the kind asks the server for its figure when
    // its sync condition holds.
    virtual void syncAfterWake() {}
    // The deadline was re-armed or a server reply left it where it was: a
    // midterm re-plans its syncs before the deadline.
    virtual void replanDeadlineSyncs() {}

    const EngineDeps &deps() const { return deps_; }

    // --- The attempt, as the kind loads it ------------------------------------------
    // These change what the screens show only once a module is begun, so they
    // do not notify.
    void adoptAttempt(std::int64_t attemptId, std::vector<std::int64_t> moduleIds,
                      std::optional<TestInfo> testInfo);
    void keepServerAttempt(AttemptLite attempt);
    // Replaces the module's content (a later one brings the questions).
    void putModuleContent(ModuleContent content);
    // Null when the module's content is not loaded.
    const ModuleContent *moduleContent(std::int64_t moduleId) const;
    // A resumed attempt continues after its highest stored seq; seqs already
    // used by this engine are never given again.
    void continueJournalAfter(std::int64_t seq);
    // The server's acknowledged seq of the module never goes back.
    void acknowledgeSeq(std::int64_t moduleId, std::int64_t seq);
    // 0 when the server acknowledged nothing of the module.
    std::int64_t acknowledgedSeq(std::int64_t moduleId) const;

    // --- The sitting's state; each change notifies once -------------------------------
    // Makes the module current in `phase` on its first question, with no
    // eliminations, the eliminator off, no transition, not closed, and a new
    // clock with `remaining` (frozen when asked) whose deadline is armed. The
    // caller starts the ticker.
    void beginModule(std::int64_t moduleId, ExamPhase phase, std::chrono::microseconds remaining,
                     bool frozen = false);
    // Ends the current module's clock and shows the between-modules state.
    void toTransition(std::int64_t fromNumber, std::int64_t toNumber);
    void showPhase(ExamPhase phase);
    // The module's time ran out: it stays readable but no longer editable.
    void closeModule(std::int64_t moduleId);
    // Tells of a change of reachability once (a notice), and lets the
    // sender retry at once when the connection is back.
    void setOnline(bool online);
    void setPaused(bool paused);
    void setPendingCount(std::int64_t count);
    // Phase done with the reason, no transition. An engine already done keeps
    // its reason, except that a termination overrides any other.
    void finish(ExamDoneReason reason);

    // Replaces the module's answers and flags by its stored answer state.
    QCoro::Task<> loadModuleState(std::int64_t moduleId);

    void notifyChanged();
    void raiseProblem(EngineProblem problem);
    // The sitting tries again: no problem stands until a new one is raised.
    void clearProblem();

    // --- Module clock -------------------------------------------------------------
    // The 250 ms ticker (started once) with a new sleep baseline, the
    // deadline and one tick at once.
    void startTicker();
    void stopTimers();
    // One exact one-shot timer for the clock's deadline; when it fires it
    // checks the time again and, still early, waits for the rest.
    void armDeadline();
    // Shows the remaining time, writes a checkpoint when one is due and
    // closes the module once its time is really up (once per module).
    void onTick();
    // Records the clock in the attempt row so a restart resumes the timer;
    // at most one per 5 s unless forced.
    void checkpoint(bool force = false);
    // Adopts the server's attempt unless it is older than the one held, and
    // re-anchors the clock on its timing. False when the reply was stale.
    bool applyServerAttempt(AttemptLite attempt, std::chrono::microseconds sent,
                            std::chrono::microseconds received, AnchorRule rule);
    // The server's figure for a module whose clock already runs, as a
    // practice bundle brings it.
    void adoptServerTiming(const AttemptLite &attempt, std::chrono::microseconds sent,
                           std::chrono::microseconds received);
    // The next reply sent from now on takes the server's figure either way.
    void forceNextAnchor();
    // The first reply about the module takes the server's figure either way
    // (a module begun without one).
    void forceAnchorFor(std::int64_t moduleId);
    // Pausing and resuming the clock; both re-arm the deadline and show the
    // remaining time.
    void freezeClock();
    void resumeClock(std::optional<std::chrono::microseconds> remaining = std::nullopt);

    // --- Outbox -------------------------------------------------------------------
    // A sync of the current module through the write queue; none without a
    // module or an attempt.
    void queueSync();
    // The module's submit, for the kind to queue.
    OutboxItem submitItem(std::int64_t moduleId);
    // Becomes the listener of the attempt's sender and starts it.
    void attachSender();
    const std::shared_ptr<OutboxSender> &sender() const { return sender_; }
    // setOnline(), and coming online shows a waiting transition again. The
    // kinds call it after each reply or network failure of their own.
    void markOnline(bool online);
    void kickAndRefresh();
    // The highest seq a sync or submit queued for the module has; 0 when none.
    std::int64_t queuedSeqOf(std::int64_t moduleId) const;

    // --- Tools state --------------------------------------------------------------
    // The server's annotations of the opened attempt, for containers that
    // hold none here.
    void restoreAnnotations(const std::vector<AnnotationRow> &rows);
    void persistViewState();
    // Reads the attempt's tools state from the store; notifies nobody.
    QCoro::Task<> restoreTools();

    // Rebuilds the module's answers and flags from the server's copy and the
    // local journal above the acknowledged seq, installs them and rewrites
    // the module's answer state. True when the local journal changed
    // anything, so the caller syncs.
    QCoro::Task<bool> reconcile(std::int64_t moduleId,
                                OrderedMap<std::int64_t, std::string> serverAnswers,
                                std::vector<std::int64_t> serverFlagged);

    // --- The kind's part ----------------------------------------------------------
    // The store the sitting's images are kept in.
    virtual MediaStore &mediaStore() = 0;
    // A start, sync, submit or offscreen reply, with the instants around it.
    virtual void onOutcome(const OutboxItem &, const OutboxReply &, std::chrono::microseconds,
                           std::chrono::microseconds) {}
    // Any failed send, after the shared handling.
    virtual void onSendFailed(const OutboxItem &, const ApiException &, OutboxFailure,
                              std::chrono::microseconds, std::chrono::microseconds) {}
    // The connection came back (a practice engine re-anchors and asks again
    // for a resume the server still owes).
    virtual void onCameOnline() {}
    // A midterm hands the sender its desktop session.
    virtual void prepareSender(OutboxSender &) {}

private:
    // An annotation change waiting for its quiet time to pass.
    struct QuietAnnotation {
        std::int64_t questionId = 0;
        AnnotationContainer container = AnnotationContainer::passage;
        TimerHandle timer{};
    };
    using ReportWaiter = Completion<std::optional<QuestionReportResponse>>;

    OutboxItem newItem(OutboxLane lane, OutboxKind kind, std::string idemKey, Json payload) const;
    OutboxItem syncItem(OutboxKind kind, std::int64_t moduleId);
    std::string annotationKey(std::int64_t questionId, AnnotationContainer container) const;
    OutboxItem annotationItem(std::int64_t questionId, AnnotationContainer container) const;
    void onAnnotationQuiet(const std::string &key);
    // The store refuses an annotation while the previous send of its key is
    // in flight; the change then waits here until that send settles.
    QCoro::Task<> storeAnnotationItem(OutboxItem item);
    void afterAnnotationSettled(const OutboxItem &item);
    void queueAnnotationsLeftAtDispose();
    // Stores the item through the write queue, then starts the sender.
    void queueOutboxItem(OutboxItem item, bool thenRefresh);
    QCoro::Task<> storeOutboxItem(OutboxItem item, bool thenRefresh);
    QCoro::Task<> countPending();
    void showTransitionWhenOnline();

    void onWriteFailed(std::exception_ptr failure);
    void onDeadline();
    void detectSleep();
    void onSleep(std::chrono::microseconds drift);
    void onPower(PowerEvent event);
    void resetSleepBaseline();
    void showRemaining();
    void timeUp();
    bool currentAnswerIs(std::int64_t questionId, const std::string &value) const;

    EngineDeps deps_;
    ExamKind kind_;
    std::string studentName_;
    std::int64_t attemptId_ = 0;
    std::optional<TestInfo> testInfo_{};
    std::optional<AttemptLite> serverAttempt_{};
    std::vector<std::int64_t> moduleIds_{};
    std::map<std::int64_t, ModuleContent> contents_{};
    std::optional<std::int64_t> currentModuleId_{};
    std::map<std::int64_t, std::map<std::int64_t, std::string>> answers_{};
    std::map<std::int64_t, std::set<std::int64_t>> flags_{};
    // In memory only; cleared at every module start.
    std::map<std::int64_t, std::set<std::string>> eliminations_{};
    std::map<std::int64_t, std::int64_t> ackedSeq_{};
    std::int64_t journalSeq_ = 0;
    std::map<std::int64_t, std::int64_t> queuedSeq_{};
    bool eliminatorOn_ = false;
    std::map<std::int64_t, std::map<AnnotationContainer, std::vector<Annotation>>> annotations_{};
    std::int64_t index_ = 0; // raw; currentIndex() clamps it
    bool highlighterOn_ = false;
    double zoom_ = 1.0;
    double split_ = 0.5;
    std::string notesText_{};
    std::optional<Json> desmosState_{};
    std::optional<std::int64_t> closedModuleId_{};
    bool isPaused_ = false;
    ExamPhase phase_ = ExamPhase::loading;
    std::optional<ExamDoneReason> doneReason_{};
    std::optional<ModuleTransition> transition_{};
    bool isOnline_ = true;
    std::int64_t pendingCount_ = 0;
    bool disposed_ = false;
    std::shared_ptr<OutboxSender> sender_{};
    std::map<std::string, std::shared_ptr<ReportWaiter>> reportWaiters_{};
    std::map<std::string, QuietAnnotation> annotationTimers_{};
    // Annotation items refused while the previous send of their key was in
    // flight, by key: stored again once that send settles.
    std::map<std::string, OutboxItem> annotationsBehindSend_{};

    std::optional<ModuleClock> clock_{};
    std::optional<TimerHandle> ticker_{};
    TimerHandle deadlineTimer_{};
    std::optional<std::chrono::microseconds> lastMono_{};
    std::optional<Instant> lastWall_{};
    std::optional<std::chrono::microseconds> lastCheckpoint_{};
    // Set by a wake-up: the first reply to a request sent since then takes
    // the server's figure either way. A reply to an earlier request speaks
    // of the time before the sleep and must not give it back.
    std::optional<std::chrono::microseconds> forceAnchorSince_{};
    std::optional<std::int64_t> forceAnchorModuleId_{};
    QMetaObject::Connection powerSubscription_{};
    int openBatches_ = 0;
    bool heldNotification_ = false;

    LifeGuard guard_;
    // Last member: destroyed first, while the state its jobs' handler reads
    // still exists.
    SerialQueue writeQueue_;
};

} // namespace quorlan
