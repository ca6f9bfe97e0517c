// The attempt rows: made when an attempt is first opened here, updated
// during the sitting, marked terminal at its end; never deleted.
#include "core/store/sqlite_connection.h"
#include "exam/engine/store/exam_store.h"
#include "exam/engine/store/stored_row.h"

namespace quorlan {

namespace {

// SQLite has no boolean type, so a bool is bound as the integer 1 or 0.
std::int64_t flag(bool value) {
    return value ? 1 : 0;
}

// Writes the ids as JSON array text in their given order: 3 and 5 become [3,5], and no ids become
// [].
std::string intListText(const std::vector<std::int64_t> &ids) {
    return Json(ids).dump();
}

// JSON object keys must be strings, so each module id is turned into text: module 7 with value 12
// becomes {"7":12}. Starting from an object makes an empty map {} rather than null, which keeps
// the column readable as an object.
template <class V> std::string moduleKeyedText(const std::map<std::int64_t, V> &map) {
    Json out = Json::object();
    for (const auto &[moduleId, value] : map)
        out[std::to_string(moduleId)] = value;
    return out.dump();
}

} // namespace

// Inserts the full record, or refreshes only the descriptive columns when the id already exists.
// Server state and version, phase, active module, hashes, acknowledged seqs, checkpoint and
// terminal time are left alone on a conflict, so opening an attempt again cannot rewind progress
// that the narrower setters below have written.
QCoro::Task<> ExamStore::upsertAttempt(AttemptRecord record) {
    // A missing test is bound as NULL, which the COALESCE in the statement below takes as "keep
    // the stored one".
    const SqlValue test =
        record.test ? SqlValue(seal(record.test->toJson().dump())) : SqlValue(nullptr);
    // The order must match the placeholders ?1 to ?17 and the column list in the statement.
    SqlParams params{
        record.id,
        std::string(toWire(record.kind)),
        record.refId,
        std::string(toWire(record.serverState)),
        record.serverVersion,
        intListText(record.moduleIds),
        orNull(record.activeModuleId),
        record.localPhase,
        moduleKeyedText(record.contentHashes),
        moduleKeyedText(record.ackedSeq),
        orNull(record.remainingMsAtTick),
        orNull(record.tickWallMs),
        flag(record.paused),
        orNull(record.terminalAt),
        test,
        moduleDescriptions(record.moduleMeta).dump(),
        record.updatedWallMs,
    };
    // In the conflict branch, a module_meta text of '[]' counts as nothing new, so a record
    // without module descriptions does not wipe the stored ones.
    co_await database_.execute(
        "INSERT INTO attempt (id, kind, ref_id, server_state, server_version, module_ids, "
        "active_module_id, local_phase, content_hashes, acked_seq, remaining_ms_at_tick, "
        "tick_wall_ms, paused, terminal_at, test, module_meta, updated_wall_ms) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17) "
        "ON CONFLICT (id) DO UPDATE SET kind = excluded.kind, ref_id = excluded.ref_id, "
        "module_ids = excluded.module_ids, test = COALESCE(excluded.test, attempt.test), "
        "module_meta = CASE WHEN excluded.module_meta = '[]' THEN attempt.module_meta "
        "ELSE excluded.module_meta END, updated_wall_ms = excluded.updated_wall_ms",
        std::move(params));
}

// Gives nullopt when no row has this id. The guard token is taken before the query suspends and
// checked once it resumes, because unsealing the row uses the store again.
QCoro::Task<std::optional<AttemptRecord>> ExamStore::attemptById(std::int64_t attemptId) {
    SqlParams params{attemptId};
    auto alive = guard_.token();
    const auto rows =
        co_await database_.select("SELECT * FROM attempt WHERE id = ?1", std::move(params));
    requireStore(alive);
    if (rows.empty())
        co_return std::nullopt;
    co_return readAttemptRecord(rows.front(), unsealer());
}

// Several past paper attempts may be open for one test; the highest id wins. With open rows 4 and
// 9 the result is 9, and a row with a terminal time is not considered.
QCoro::Task<std::optional<AttemptRecord>>
ExamStore::latestOpenPractice(std::int64_t practiceTestId) {
    SqlParams params{practiceTestId};
    auto alive = guard_.token();
    const auto rows = co_await database_.select(
        "SELECT * FROM attempt WHERE kind = 'pastpaper' AND ref_id = ?1 AND terminal_at IS NULL "
        "ORDER BY id DESC LIMIT 1",
        std::move(params));
    requireStore(alive);
    if (rows.empty())
        co_return std::nullopt;
    co_return readAttemptRecord(rows.front(), unsealer());
}

// Applies a server state only if its version is not older than the stored one. With version 5
// stored, 4 changes nothing, while 5 and 6 are written. It works on the connection it is given, so
// markSent can make it part of its own transaction.
void ExamStore::serverStateOn(SqliteConnection &connection, std::int64_t attemptId,
                              AttemptState state, std::int64_t version) {
    connection.execute("UPDATE attempt SET server_state = ?2, server_version = ?3 "
                       "WHERE id = ?1 AND server_version <= ?3",
                       {attemptId, std::string(toWire(state)), version});
}

QCoro::Task<> ExamStore::setServerState(std::int64_t attemptId, AttemptState state,
                                        std::int64_t version) {
    auto job = [attemptId, state, version](SqliteConnection &connection) {
        serverStateOn(connection, attemptId, state, version);
    };
    co_await database_.run(std::move(job));
}

// Builds the update without running it; nothing is written until the step is called with a
// connection. A null activeModuleId keeps the stored module, so this step can change the active
// module but not clear it.
ExamStore::Step<void> ExamStore::localPhaseStep(std::int64_t attemptId, std::string phase,
                                                std::optional<std::int64_t> activeModuleId) {
    // The phase and ids are held by value, since the step may run after this call has returned.
    return [attemptId, phase = std::move(phase), activeModuleId](SqliteConnection &connection) {
        connection.execute("UPDATE attempt SET local_phase = ?2, "
                           "active_module_id = COALESCE(?3, active_module_id) WHERE id = ?1",
                           {attemptId, phase, orNull(activeModuleId)});
    };
}

QCoro::Task<> ExamStore::setLocalPhase(std::int64_t attemptId, std::string phase,
                                       std::optional<std::int64_t> activeModuleId) {
    auto job = localPhaseStep(attemptId, std::move(phase), activeModuleId);
    co_await database_.run(std::move(job));
}

// Remaining time and the wall time it was taken at go into one statement, so a reader never pairs
// one tick's remainder with another tick's clock. The latest call wins, with no comparison against
// the stored tick.
QCoro::Task<> ExamStore::saveCheckpoint(std::int64_t attemptId, std::int64_t remainingMs,
                                        std::int64_t tickWallMs, bool paused) {
    SqlParams params{attemptId, remainingMs, tickWallMs, flag(paused)};
    co_await database_.execute("UPDATE attempt SET remaining_ms_at_tick = ?2, tick_wall_ms = ?3, "
                               "paused = ?4 WHERE id = ?1",
                               std::move(params));
}

// Replaces the whole map instead of merging: modules missing from the argument lose their stored
// hash.
QCoro::Task<> ExamStore::setContentHashes(std::int64_t attemptId,
                                          std::map<std::int64_t, std::string> hashes) {
    SqlParams params{attemptId, moduleKeyedText(hashes)};
    co_await database_.execute("UPDATE attempt SET content_hashes = ?2 WHERE id = ?1",
                               std::move(params));
}

// Unlike upsertAttempt, this writes the descriptions unconditionally, so the stored ones are
// replaced whatever the list holds.
QCoro::Task<> ExamStore::setModuleMeta(std::int64_t attemptId, std::vector<ModuleContent> modules) {
    SqlParams params{attemptId, moduleDescriptions(modules).dump()};
    co_await database_.execute("UPDATE attempt SET module_meta = ?2 WHERE id = ?1",
                               std::move(params));
}

// The first terminal time is kept: a call with 100 and then one with 250 leaves 100. From then on
// latestOpenPractice skips the row.
QCoro::Task<> ExamStore::markTerminal(std::int64_t attemptId, std::int64_t wallMs) {
    SqlParams params{attemptId, wallMs};
    co_await database_.execute("UPDATE attempt SET terminal_at = COALESCE(terminal_at, ?2), "
                               "local_phase = 'done' WHERE id = ?1",
                               std::move(params));
}

// Trades the attempt's journal and answers for a receipt in one transaction, so a failure cannot
// lose the answers without leaving the receipt. The attempt row and its outbox rows are not
// touched. Repeating the call is harmless to the receipt, which keeps its first submission time.
QCoro::Task<> ExamStore::finishAttempt(std::int64_t attemptId, AttemptKind kind,
                                       std::int64_t wallMs) {
    auto job = [attemptId, kind = std::string(toWire(kind)), wallMs](SqliteConnection &connection) {
        connection.execute("DELETE FROM journal WHERE attempt_id = ?1", {attemptId});
        connection.execute("DELETE FROM answer_state WHERE attempt_id = ?1", {attemptId});
        connection.execute("INSERT INTO receipt (attempt_id, kind, submitted_wall_ms) "
                           "VALUES (?1, ?2, ?3) ON CONFLICT (attempt_id) DO NOTHING",
                           {attemptId, kind, wallMs});
    };
    co_await database_.transaction(std::move(job));
}

} // namespace quorlan
