// The answers journal, the answer state derived from it, and question
// content by hash.
#include "core/store/sqlite_connection.h"
#include "exam/engine/store/exam_store.h"
#include "exam/engine/store/stored_enum.h"
#include "exam/engine/store/stored_row.h"

namespace quorlan {

// Builds a step that appends one entry and carries its effect into answer_state. The value is
// sealed here, before the step exists, so the step holds only copies and needs nothing from the
// store when it runs.
ExamStore::Step<void> ExamStore::journalStep(const JournalEntry &entry) {
    const SqlValue sealed = entry.value ? SqlValue(seal(*entry.value)) : SqlValue(nullptr);
    return [entry, sealed](SqliteConnection &connection) {
        // The journal row and the answer row derived from it must land together, or the derived
        // state would no longer match the journal.
        connection.transaction([&](SqliteConnection &inner) {
            inner.execute("INSERT INTO journal (attempt_id, seq, module_id, qid, op, value, "
                          "mono_ms, wall_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                          {entry.attemptId, entry.seq, entry.moduleId, orNull(entry.qid),
                           storedName(entry.op), sealed, entry.monoMs, entry.wallMs});
            // An entry without a question has no answer row to change; its journal row is still
            // kept.
            if (!entry.qid)
                return;
            switch (entry.op) {
            // A clear stores NULL and keeps the row, so the flag survives it. An answer at seq 8
            // followed by a clear at seq 9 leaves a NULL value with updated_seq 9.
            case JournalOp::answer:
            case JournalOp::clear:
                // A new row starts unflagged; an existing one keeps its flag.
                inner.execute(
                    "INSERT INTO answer_state (attempt_id, module_id, qid, value, flagged, "
                    "updated_seq) VALUES (?1, ?2, ?3, ?4, 0, ?5) "
                    "ON CONFLICT (attempt_id, module_id, qid) DO UPDATE SET "
                    "value = excluded.value, updated_seq = excluded.updated_seq",
                    {entry.attemptId, entry.moduleId, *entry.qid,
                     entry.op == JournalOp::answer ? sealed : SqlValue(nullptr), entry.seq});
                break;
            // Both operations share one statement, with 1 for flag and 0 for unflag. Either one
            // moves updated_seq forward even though the answer text stays the same.
            case JournalOp::flag:
            case JournalOp::unflag:
                // A new row has no value; an existing one keeps its value.
                inner.execute(
                    "INSERT INTO answer_state (attempt_id, module_id, qid, value, flagged, "
                    "updated_seq) VALUES (?1, ?2, ?3, NULL, ?4, ?5) "
                    "ON CONFLICT (attempt_id, module_id, qid) DO UPDATE SET "
                    "flagged = excluded.flagged, updated_seq = excluded.updated_seq",
                    {entry.attemptId, entry.moduleId, *entry.qid,
                     std::int64_t{entry.op == JournalOp::flag ? 1 : 0}, entry.seq});
                break;
            // These leave answer_state alone and live in the journal only; submittedModules later
            // looks for the submit rows.
            case JournalOp::submit:
            case JournalOp::deadline:
            case JournalOp::offscreen:
                break;
            }
        });
    };
}

QCoro::Task<> ExamStore::writeJournal(JournalEntry entry) {
    auto job = journalStep(entry);
    co_await database_.run(std::move(job));
}

// Replaces the derived answers of one module as a whole, without adding journal entries. Questions
// in neither argument lose their row, and each new row carries the same seq.
QCoro::Task<> ExamStore::replaceModuleAnswers(std::int64_t attemptId, std::int64_t moduleId,
                                              std::map<std::int64_t, std::string> answers,
                                              std::set<std::int64_t> flagged, std::int64_t seq) {
    // Every question with an answer or a flag gets a row; an empty answer is none.
    std::map<std::int64_t, SqlParams> rows;
    // With answers 1:"A" and 2:"" and flags on 2 and 3, this loop makes row 1 with a sealed value
    // and no flag, and row 2 with NULL and a flag. An empty answer without a flag still gets a
    // row.
    for (const auto &[qid, text] : answers)
        rows[qid] = {attemptId,
                     moduleId,
                     qid,
                     text.empty() ? SqlValue(nullptr) : SqlValue(seal(text)),
                     std::int64_t{flagged.contains(qid) ? 1 : 0},
                     seq};
    // Adds the questions that are flagged but absent from the answers, such as 3 in that example.
    // Those already present got their flag above and must not have their value overwritten.
    for (const std::int64_t qid : flagged) {
        if (!rows.contains(qid))
            rows[qid] = {attemptId, moduleId, qid, nullptr, std::int64_t{1}, seq};
    }
    // All sealing is finished by now, so the job only writes prepared parameters.
    auto job = [attemptId, moduleId, rows = std::move(rows)](SqliteConnection &connection) {
        // The old rows go first because the inserts have no conflict clause. The surrounding
        // transaction brings them back if an insert fails.
        connection.execute("DELETE FROM answer_state WHERE attempt_id = ?1 AND module_id = ?2",
                           {attemptId, moduleId});
        for (const auto &[qid, params] : rows)
            connection.execute("INSERT INTO answer_state (attempt_id, module_id, qid, value, "
                               "flagged, updated_seq) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                               params);
    };
    co_await database_.transaction(std::move(job));
}

// Returns the entries strictly after seq, oldest first: with seq 5 the first possible entry is 6.
QCoro::Task<std::vector<JournalEntry>>
ExamStore::journalSince(std::int64_t attemptId, std::int64_t moduleId, std::int64_t seq) {
    SqlParams params{attemptId, moduleId, seq};
    auto alive = guard_.token();
    const auto rows = co_await database_.select(
        "SELECT * FROM journal WHERE attempt_id = ?1 AND module_id = ?2 AND seq > ?3 "
        "ORDER BY seq",
        std::move(params));
    requireStore(alive);
    std::vector<JournalEntry> entries;
    entries.reserve(rows.size());
    // Made once for all the rows, and only after the store check.
    const auto open = unsealer();
    for (const SqlRow &row : rows)
        entries.push_back(readJournalEntry(row, open));
    co_return entries;
}

// Returns one cell per stored row, keyed by question. A cleared, unflagged question therefore
// still appears, with its value left at the default, while an untouched question is absent.
QCoro::Task<std::map<std::int64_t, AnswerCell>> ExamStore::answers(std::int64_t attemptId,
                                                                   std::int64_t moduleId) {
    SqlParams params{attemptId, moduleId};
    auto alive = guard_.token();
    const auto rows = co_await database_.select(
        "SELECT qid, value, flagged FROM answer_state WHERE attempt_id = ?1 AND module_id = ?2",
        std::move(params));
    requireStore(alive);
    std::map<std::int64_t, AnswerCell> cells;
    for (const SqlRow &row : rows) {
        AnswerCell cell{.flagged = flagColumn(row, "flagged")};
        if (auto sealed = optBlobColumn(row, "value"))
            cell.value = unseal(*sealed);
        cells[row.integer("qid")] = std::move(cell);
    }
    co_return cells;
}

// Derived from journal rows, so the set is empty once finishAttempt has deleted them. No guard
// token is taken, as only local data is used after the query.
QCoro::Task<std::set<std::int64_t>> ExamStore::submittedModules(std::int64_t attemptId) {
    SqlParams params{attemptId};
    const auto rows = co_await database_.select(
        "SELECT DISTINCT module_id FROM journal WHERE attempt_id = ?1 AND op = 'submit'",
        std::move(params));
    std::set<std::int64_t> modules;
    for (const SqlRow &row : rows)
        modules.insert(row.integer("module_id"));
    co_return modules;
}

// Covers all modules of the attempt together. An aggregate without grouping yields exactly one
// row, so front() is valid even for an empty journal, where COALESCE turns the NULL maximum into
// 0.
QCoro::Task<std::int64_t> ExamStore::maxJournalSeq(std::int64_t attemptId) {
    SqlParams params{attemptId};
    const auto rows = co_await database_.select(
        "SELECT COALESCE(MAX(seq), 0) AS seq FROM journal WHERE attempt_id = ?1",
        std::move(params));
    co_return rows.front().integer("seq");
}

// Content is keyed by its hash, so saving a known hash only refreshes last_used; the stored blob
// and module id stay as first written. The questions are sealed as a single JSON array, the shape
// content() requires.
QCoro::Task<> ExamStore::saveContent(std::string hash, std::int64_t moduleId,
                                     std::vector<Question> questions, std::int64_t wallMs) {
    Json list = Json::array();
    for (const Question &question : questions)
        list.push_back(question.toJson());
    SqlParams params{std::move(hash), moduleId, seal(list.dump()), wallMs};
    co_await database_.execute(
        "INSERT INTO content (hash, module_id, blob, last_used) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (hash) DO UPDATE SET last_used = excluded.last_used",
        std::move(params));
}

// Gives nullopt for an unknown hash, but throws when the stored text is not a JSON array. Reading
// does not refresh last_used.
QCoro::Task<std::optional<std::vector<Question>>> ExamStore::content(std::string hash) {
    SqlParams params{std::move(hash)};
    auto alive = guard_.token();
    const auto rows =
        co_await database_.select("SELECT blob FROM content WHERE hash = ?1", std::move(params));
    requireStore(alive);
    if (rows.empty())
        co_return std::nullopt;
    const Json list = parseJson(unseal(blobColumn(rows.front(), "blob")));
    if (!list.is_array())
        detail::throwKindError("Expected a JSON array at ", "$", list);
    std::vector<Question> questions;
    questions.reserve(list.size());
    // Each element is read under its own path, so the third question is reported as $[2].
    for (std::size_t i = 0; i < list.size(); ++i)
        questions.push_back(
            Question::fromJson(JsonReader::of(list[i], "$[" + std::to_string(i) + "]")));
    co_return questions;
}

} // namespace quorlan
