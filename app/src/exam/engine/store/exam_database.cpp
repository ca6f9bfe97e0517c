/*
 * Defines the layout of the exam database and how its connections are prepared. schema() bundles
 * the version, the creation statements, the connection settings and the outbox recovery, and the
 * constructor hands that bundle to Database, which does the opening. The tables refer to each
 * other by plain id columns, so removing an attempt's rows from several tables is up to the
 * statements that do it.
 */
#include "exam/engine/store/exam_database.h"

#include "core/store/sqlite_connection.h"

#include <string>
#include <utility>
#include <vector>

namespace quorlan {

namespace {

// In creation order. No table declares a foreign key.
std::vector<std::string> creationStatements() {
    // The CHECK lists hold the exact texts a column accepts, so a new journal op, lane or outbox
    // state needs its text here or its insert fails. The journal's key makes seq unique within an
    // attempt, not within a module: two modules of one attempt cannot both have seq 5. The UNIQUE
    // idem_key lets the database itself reject a second outbox row for the same request.
    // AUTOINCREMENT keeps ids of deleted outbox rows from being used again, so ordering by id
    // stays the order of insertion.
    return {
        "CREATE TABLE attempt ("
        "id INTEGER PRIMARY KEY, "
        "kind TEXT NOT NULL CHECK (kind IN ('pastpaper', 'midterm')), "
        "ref_id INTEGER NOT NULL, "
        "server_state TEXT NOT NULL, "
        "server_version INTEGER NOT NULL DEFAULT 0, "
        "module_ids TEXT NOT NULL, "
        "active_module_id INTEGER, "
        "local_phase TEXT NOT NULL, "
        "content_hashes TEXT NOT NULL DEFAULT '{}', "
        "acked_seq TEXT NOT NULL DEFAULT '{}', "
        "remaining_ms_at_tick INTEGER, "
        "tick_wall_ms INTEGER, "
        "paused INTEGER NOT NULL DEFAULT 0, "
        "terminal_at INTEGER, "
        "test BLOB, "
        "module_meta TEXT NOT NULL DEFAULT '[]', "
        "updated_wall_ms INTEGER NOT NULL DEFAULT 0)",
        "CREATE INDEX attempt_by_ref ON attempt (kind, ref_id)",
        "CREATE TABLE journal ("
        "attempt_id INTEGER NOT NULL, "
        "seq INTEGER NOT NULL, "
        "module_id INTEGER NOT NULL, "
        "qid INTEGER, "
        "op TEXT NOT NULL CHECK (op IN ('answer', 'clear', 'flag', 'unflag', 'submit', "
        "'deadline', 'offscreen')), "
        "value BLOB, "
        "mono_ms INTEGER NOT NULL, "
        "wall_ms INTEGER NOT NULL, "
        "PRIMARY KEY (attempt_id, seq))",
        "CREATE TABLE answer_state ("
        "attempt_id INTEGER NOT NULL, "
        "module_id INTEGER NOT NULL, "
        "qid INTEGER NOT NULL, "
        "value BLOB, "
        "flagged INTEGER NOT NULL DEFAULT 0, "
        "updated_seq INTEGER NOT NULL, "
        "PRIMARY KEY (attempt_id, module_id, qid))",
        "CREATE TABLE outbox ("
        "id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "attempt_id INTEGER NOT NULL, "
        "attempt_kind TEXT NOT NULL, "
        "lane TEXT NOT NULL CHECK (lane IN ('exam', 'low', 'urgent')), "
        "kind TEXT NOT NULL, "
        "idem_key TEXT NOT NULL UNIQUE, "
        "payload BLOB NOT NULL, "
        "covers_module INTEGER, "
        "covers_seq INTEGER, "
        "state TEXT NOT NULL CHECK (state IN ('pending', 'inflight', 'done', 'dead', "
        "'parked')), "
        "tries INTEGER NOT NULL DEFAULT 0, "
        "server_failures INTEGER NOT NULL DEFAULT 0, "
        "next_at_ms INTEGER NOT NULL DEFAULT 0, "
        "last_error TEXT, "
        "created_wall_ms INTEGER NOT NULL DEFAULT 0)",
        "CREATE INDEX outbox_by_lane ON outbox (attempt_id, lane, state)",
        "CREATE TABLE content ("
        "hash TEXT PRIMARY KEY, "
        "module_id INTEGER NOT NULL, "
        "blob BLOB NOT NULL, "
        "last_used INTEGER NOT NULL)",
        "CREATE TABLE media ("
        "key TEXT PRIMARY KEY, "
        "path TEXT NOT NULL, "
        "bytes INTEGER NOT NULL, "
        "content_type TEXT NOT NULL, "
        "last_used INTEGER NOT NULL)",
        "CREATE TABLE annotation ("
        "attempt_ref TEXT NOT NULL, "
        "target_id INTEGER NOT NULL, "
        "container TEXT NOT NULL, "
        "data TEXT NOT NULL, "
        "dirty INTEGER NOT NULL DEFAULT 0, "
        "PRIMARY KEY (attempt_ref, target_id, container))",
        "CREATE TABLE notes ("
        "attempt_ref TEXT PRIMARY KEY, "
        "text BLOB NOT NULL)",
        "CREATE TABLE desmos_state ("
        "attempt_ref TEXT PRIMARY KEY, "
        "state TEXT NOT NULL)",
        "CREATE TABLE view_state ("
        "attempt_ref TEXT PRIMARY KEY, "
        "zoom REAL NOT NULL, "
        "split REAL NOT NULL, "
        "highlighter INTEGER NOT NULL)",
        "CREATE TABLE receipt ("
        "attempt_id INTEGER PRIMARY KEY, "
        "kind TEXT NOT NULL, "
        "submitted_wall_ms INTEGER NOT NULL)",
    };
}

} // namespace

// The journal mode is stored in the file, but the other two settings belong to one connection and
// are lost with it, so they have to be applied to each new one.
void examStorePragmas(SqliteConnection &connection) {
    connection.execute("PRAGMA journal_mode = WAL");
    // In WAL mode, NORMAL could lose the latest commits on a power cut; FULL syncs the log at each
    // commit, at the cost of slower writes.
    connection.execute("PRAGMA synchronous = FULL");
    // Has nothing to enforce while no table declares a foreign key.
    connection.execute("PRAGMA foreign_keys = ON");
}

// A change to the creation statements needs a new kSchemaVersion, or files with the old tables
// would still pass as current.
DatabaseSchema ExamDatabase::schema() {
    return DatabaseSchema{
        .version = kSchemaVersion,
        .creation = creationStatements(),
        .setup = examStorePragmas,
        .beforeOpen =
            [](SqliteConnection &connection) {
                // nextPending() takes pending rows only, so a row left in flight by a crash would
                // otherwise never be picked again. Only the state changes: tries, next_at_ms and
                // idem_key keep their values.
                connection.execute("UPDATE outbox SET state = 'pending' WHERE state = 'inflight'");
            },
    };
}

// schema() has to be static, as it runs before the base class is constructed.
ExamDatabase::ExamDatabase(std::filesystem::path file)
    : Database(std::move(file), schema()) {}

} // namespace quorlan
