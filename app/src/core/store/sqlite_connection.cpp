#include "core/store/sqlite_connection.h"

#include "core/files/private_files.h"
#include "core/store/database_error.h"
#include "core/store/sqlite_statement.h"

#include <sqlite3.h>
#include <string>

namespace quorlan {

void SqliteConnection::Close::operator()(sqlite3 *db) const {
    sqlite3_close_v2(db);
}

SqliteConnection::SqliteConnection(sqlite3 *db)
    : db_(db) {}

SqliteConnection::~SqliteConnection() = default;

std::unique_ptr<SqliteConnection> SqliteConnection::open(const std::filesystem::path &file) {
    // SQLite creates files 0644 under the usual umask, and its -wal, -shm
    // and -journal files take the database's own mode: made 0600 first, the
    // database keeps every companion private too.
    try {
        makePrivateFile(file);
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            restrictIfPresent(file.string() + suffix);
    } catch (const std::filesystem::filesystem_error &error) {
        throw DatabaseError(error.what(), SQLITE_CANTOPEN);
    }
    sqlite3 *db = nullptr;
    const int status = sqlite3_open_v2(
        file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
        nullptr);
    // Even a failed open hands back a handle that carries the message.
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db));
    if (status != SQLITE_OK) {
        if (db == nullptr)
            throw DatabaseError(sqlite3_errstr(status), status);
        throwSqliteError(db);
    }
    return connection;
}

std::int64_t SqliteConnection::execute(std::string_view sql, const SqlParams &params) {
    SqliteStatement statement(db_.get(), sql);
    statement.bind(params);
    while (statement.step()) {
        // Rows of a statement run for its effect (a PRAGMA's answer) are dropped.
    }
    return sqlite3_changes64(db_.get());
}

std::int64_t SqliteConnection::insert(std::string_view sql, const SqlParams &params) {
    execute(sql, params);
    return sqlite3_last_insert_rowid(db_.get());
}

std::vector<SqlRow> SqliteConnection::select(std::string_view sql, const SqlParams &params) {
    SqliteStatement statement(db_.get(), sql);
    statement.bind(params);
    const auto names = statement.columnNames();
    std::vector<SqlRow> rows;
    while (statement.step())
        rows.push_back(statement.row(names));
    return rows;
}

int SqliteConnection::userVersion() {
    const auto rows = select("PRAGMA user_version");
    return static_cast<int>(rows.at(0).integer("user_version"));
}

void SqliteConnection::setUserVersion(int version) {
    // A pragma takes no bound value; the number is the program's own constant.
    execute("PRAGMA user_version = " + std::to_string(version));
}

// Savepoint names come from the nesting depth alone, never from a caller.
namespace {
std::string savepointName(int depth) {
    return "nested_" + std::to_string(depth);
}
} // namespace

void SqliteConnection::begin() {
    execute(depth_ == 0 ? std::string("BEGIN IMMEDIATE") : "SAVEPOINT " + savepointName(depth_));
    ++depth_;
}

void SqliteConnection::commit() {
    const int level = depth_ - 1;
    execute(level == 0 ? std::string("COMMIT") : "RELEASE " + savepointName(level));
    depth_ = level;
}

void SqliteConnection::rollback() noexcept {
    const int level = --depth_;
    // The failure being rethrown matters, not a failure to undo: SQLite may
    // already have rolled back by itself (a full disk, for one).
    const std::string sql =
        level == 0 ? std::string("ROLLBACK")
                   : "ROLLBACK TO " + savepointName(level) + "; RELEASE " + savepointName(level);
    sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr);
}

} // namespace quorlan
