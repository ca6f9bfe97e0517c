#pragma once

#include "core/async/life_guard.h"
#include "core/models/annotation.h"
#include "core/models/attempt_lite.h"
#include "core/models/exam_bundle.h"
#include "exam/engine/store/answer_cell.h"
#include "exam/engine/store/attempt_record.h"
#include "exam/engine/store/exam_database.h"
#include "exam/engine/store/journal_entry.h"
#include "exam/engine/store/media_row.h"
#include "exam/engine/store/outbox_item.h"
#include "exam/engine/store/view_state.h"

#include <QByteArray>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorlan {

class NativeBridge;

// The signed-in user's exam database: every attempt of the user with its
// checkpoint, the answers journal and answer state, the outbox, question
// content by hash, the media index, the tools state and the receipts. Every
// statement of the exam engine runs through this class; nothing else opens
// the file.
//
// Used from the UI thread. Values that reveal answers or content are sealed
// by the native bridge on the UI thread before a job is queued and opened
// there after its rows come back; the worker sees sealed bytes only.
//
// Callers name operations; the SQL stays inside. The owner awaits close()
// before it destroys the store. A read whose rows come back after the store
// is gone fails with a DatabaseError instead of opening them.
class ExamStore {
public:
    // A write made ready on the UI thread (its values sealed) that runs on the
    // connection: alone through the store's task, or as one part of
    // writeTogether(), where it nests as a savepoint.
    template <class T> using Step = std::function<T(SqliteConnection &)>;

    ExamStore(std::filesystem::path databaseFile, NativeBridge &native,
              std::filesystem::path mediaDir);

    // Taken by those that may outlive the store, to learn that it went.
    LifeGuard::Token lifetime() const { return guard_.token(); }
    ExamStore(const ExamStore &) = delete;
    ExamStore &operator=(const ExamStore &) = delete;

    // Creates the data root and the media folder (with missing parents) and
    // returns the user's store at once; the file opens with the first job.
    static std::unique_ptr<ExamStore> open(const std::filesystem::path &dataRoot,
                                           NativeBridge &native, std::int64_t userId);
    // Completes after the queued work has run and the file is closed.
    QCoro::Task<> close();
    // Calls given whose answer has not come back to the UI loop yet.
    int unfinishedCalls() const { return database_.unfinishedCalls(); }

    const std::filesystem::path &mediaDir() const { return mediaDir_; }

    // Runs the steps in order as one transaction: when one fails, none of
    // them is kept.
    QCoro::Task<> writeTogether(std::vector<Step<void>> steps);

    // The text's UTF-8 through the native seal.
    SqlBlob seal(std::string_view text);
    // The native unseal, then strict UTF-8 decoding (a JsonFormatError when
    // the bytes are not UTF-8).
    std::string unseal(const SqlBlob &sealed);

    // ---- attempts ----
    // A new row as given; an existing one takes only kind, ref id, module
    // ids, the test (kept when none is given), the module descriptions (kept
    // when the list is empty) and the update time.
    QCoro::Task<> upsertAttempt(AttemptRecord record);
    QCoro::Task<std::optional<AttemptRecord>> attemptById(std::int64_t attemptId);
    // The newest practice attempt of the test that has not ended.
    QCoro::Task<std::optional<AttemptRecord>> latestOpenPractice(std::int64_t practiceTestId);
    // Never lowers the stored version.
    QCoro::Task<> setServerState(std::int64_t attemptId, AttemptState state, std::int64_t version);
    QCoro::Task<> setLocalPhase(std::int64_t attemptId, std::string phase,
                                std::optional<std::int64_t> activeModuleId = std::nullopt);
    Step<void> localPhaseStep(std::int64_t attemptId, std::string phase,
                              std::optional<std::int64_t> activeModuleId = std::nullopt);
    QCoro::Task<> saveCheckpoint(std::int64_t attemptId, std::int64_t remainingMs,
                                 std::int64_t tickWallMs, bool paused);
    QCoro::Task<> setContentHashes(std::int64_t attemptId,
                                   std::map<std::int64_t, std::string> hashes);
    QCoro::Task<> setModuleMeta(std::int64_t attemptId, std::vector<ModuleContent> modules);
    // Keeps the first terminal time; the phase becomes "done".
    QCoro::Task<> markTerminal(std::int64_t attemptId, std::int64_t wallMs);
    // One transaction: the attempt's journal and answer state go, and its
    // receipt is written unless one exists.
    QCoro::Task<> finishAttempt(std::int64_t attemptId, AttemptKind kind, std::int64_t wallMs);

    // ---- journal and answers ----
    // One transaction: the journal row, and for a question's answer, clear,
    // flag or unflag its answer-state row.
    QCoro::Task<> writeJournal(JournalEntry entry);
    Step<void> journalStep(const JournalEntry &entry);
    // One transaction: the module's answer state becomes exactly the given
    // answers and flags, each row at `seq`.
    QCoro::Task<> replaceModuleAnswers(std::int64_t attemptId, std::int64_t moduleId,
                                       std::map<std::int64_t, std::string> answers,
                                       std::set<std::int64_t> flagged, std::int64_t seq);
    // The module's entries above `seq`, in seq order.
    QCoro::Task<std::vector<JournalEntry>> journalSince(std::int64_t attemptId,
                                                        std::int64_t moduleId, std::int64_t seq);
    QCoro::Task<std::map<std::int64_t, AnswerCell>> answers(std::int64_t attemptId,
                                                            std::int64_t moduleId);
    QCoro::Task<std::set<std::int64_t>> submittedModules(std::int64_t attemptId);
    // 0 for an attempt without journal rows.
    QCoro::Task<std::int64_t> maxJournalSeq(std::int64_t attemptId);

    // ---- content ----
    // Stores the questions once per hash; saving a known hash only touches it.
    QCoro::Task<> saveContent(std::string hash, std::int64_t moduleId,
                              std::vector<Question> questions, std::int64_t wallMs);
    QCoro::Task<std::optional<std::vector<Question>>> content(std::string hash);

    // ---- outbox ----
    // One transaction. A sync or submit first removes the module's pending
    // syncs; an annotation removes its unsent (pending, dead, parked) row of
    // the same key. False, and nothing stored, when the key still exists.
    QCoro::Task<bool> enqueue(OutboxItem item);
    Step<bool> enqueueStep(const OutboxItem &item);
    // The lane's first pending row: offscreen items first, then by id. A row
    // whose payload cannot be opened is set aside as dead on the way, so it
    // never blocks its lane.
    QCoro::Task<std::optional<OutboxItem>> nextPending(std::int64_t attemptId, OutboxLane lane);
    QCoro::Task<> markInflight(std::int64_t itemId);
    // One transaction: the row goes, the server state follows the reply's
    // attempt, and an applied write raises the module's acknowledged seq.
    QCoro::Task<> markSent(OutboxItem item, bool applied, std::optional<AttemptLite> attempt);
    QCoro::Task<> markRetry(std::int64_t itemId, std::string lastError, std::int64_t nextAtMs,
                            std::int64_t serverFailures, std::int64_t tries);
    QCoro::Task<> markParked(std::int64_t itemId, std::string lastError,
                             std::int64_t serverFailures, std::int64_t tries);
    QCoro::Task<> markDead(std::int64_t itemId, std::string lastError);
    QCoro::Task<> requeueParked(std::int64_t attemptId);
    // Failed pending rows become due now, except those waiting out the
    // server's "module_not_expired" delay.
    QCoro::Task<> resetRetryDelays(std::int64_t attemptId);
    // Moves the next-at of the attempt's waiting pending rows by `shiftMs`
    // (a row due by then becomes due now): the wall clock was set, and waits
    // keep their length on the monotonic clock.
    QCoro::Task<> shiftRetryTimes(std::int64_t attemptId, std::int64_t shiftMs);
    // Deletes the unsent (pending, parked, dead) rows of the lanes exam and
    // urgent; rows in flight and the low lane stay.
    QCoro::Task<> dropUnsent(std::int64_t attemptId);
    // Rows pending, in flight or parked.
    QCoro::Task<std::int64_t> countUnsent(std::int64_t attemptId, OutboxLane lane);
    QCoro::Task<std::int64_t> countAllUnsent();
    QCoro::Task<std::vector<std::pair<std::int64_t, AttemptKind>>> pendingOutboxAttempts();
    // Rows pending or in flight, by id. Rows whose payload cannot be opened
    // are set aside as dead and left out.
    QCoro::Task<std::vector<OutboxItem>> unsentItems(std::int64_t attemptId);
    // Of the unsent offscreen items: the payload's "event_id" text, else the
    // idempotency key.
    QCoro::Task<std::vector<std::string>> unsentOffscreenEventIds(std::int64_t attemptId);

    // ---- tools state, keyed by attempt ref ----
    QCoro::Task<> writeAnnotations(std::string attemptRef, std::int64_t questionId,
                                   AnnotationContainer container, std::vector<Annotation> data,
                                   bool dirty);
    // The row no longer waits to be sent, but only while it still holds
    // exactly `sent`: a newer change made meanwhile stays unsent.
    QCoro::Task<> markAnnotationsSent(std::string attemptRef, std::int64_t questionId,
                                      AnnotationContainer container, std::vector<Annotation> sent);
    QCoro::Task<std::vector<AnnotationRow>> readAnnotations(std::string attemptRef);
    QCoro::Task<> writeNotes(std::string attemptRef, std::string text);
    // The empty text when none were written.
    QCoro::Task<std::string> readNotes(std::string attemptRef);
    // No state deletes the row.
    QCoro::Task<> writeDesmosState(std::string attemptRef, std::optional<Json> state);
    QCoro::Task<std::optional<Json>> readDesmosState(std::string attemptRef);
    QCoro::Task<> writeViewState(std::string attemptRef, double zoom, double split,
                                 bool highlighter);
    QCoro::Task<std::optional<ViewState>> readViewState(std::string attemptRef);

    // ---- media index ----
    QCoro::Task<std::optional<MediaRow>> mediaRow(std::string key);
    QCoro::Task<> upsertMedia(MediaRow row, std::int64_t wallMs);
    QCoro::Task<> touchMedia(std::string key, std::int64_t wallMs);

private:
    static void serverStateOn(SqliteConnection &connection, std::int64_t attemptId,
                              AttemptState state, std::int64_t version);
    std::function<std::string(const SqlBlob &)> unsealer();
    // The rows read as items; a row that cannot be opened is marked dead with
    // the reason and left out.
    QCoro::Task<std::vector<OutboxItem>> readableOutboxItems(std::vector<SqlRow> rows);
    // Throws the DatabaseError of a read whose store went away while its job
    // ran: its rows are not opened.
    static void requireStore(const LifeGuard::Token &alive);

    ExamDatabase database_;
    NativeBridge &native_;
    std::filesystem::path mediaDir_;
    LifeGuard guard_;
};

} // namespace quorlan
