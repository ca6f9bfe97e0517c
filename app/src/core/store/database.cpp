/*
 * Runs SQL as jobs on one worker thread, where the connection is opened on first need. select,
 * execute and insert pack their arguments into a job for run(), which gets the connection from
 * connectionOf. The session is shared between this object and its jobs, so a job never depends on
 * the object itself. close() takes the worker away, and a missing worker is what marks the
 * database as closed.
 */
#include "core/store/database.h"

#include "core/store/database_error.h"

#include <sqlite3.h>
#include <stdexcept>

namespace quorlan {

// What the worker's jobs share: touched on the worker thread only, until the
// worker is gone.
struct Database::Session {
    std::filesystem::path file;
    DatabaseSchema schema;
    std::unique_ptr<SqliteConnection> connection;
};

Database::Database(std::filesystem::path file, DatabaseSchema schema)
    : file_(std::move(file)) {
    // A recorded version of 0 would look like a new file, and the creation statements would run at
    // every opening.
    if (schema.version <= 0)
        throw std::invalid_argument("a database schema version must be above 0");
    session_ = std::make_shared<Session>(Session{file_, std::move(schema), nullptr});
    worker_ = std::make_unique<BackgroundWorker>(
        QString::fromStdString("database " + file_.filename().string()));
}

// The worker goes first (it joins its thread); the connection closes with
// the last job that holds the session.
Database::~Database() = default;

SqliteConnection &Database::connectionOf(Session &session) {
    if (session.connection)
        return *session.connection;
    // Stays local until every step has succeeded. An exception closes it and leaves the session
    // without a connection, so the next job starts over.
    auto fresh = SqliteConnection::open(session.file);
    const DatabaseSchema &schema = session.schema;
    if (schema.setup)
        schema.setup(*fresh);
    fresh->transaction([&schema](SqliteConnection &connection) {
        const int stored = connection.userVersion();
        // Checked before any statement runs, so the tables of an unknown version stay untouched:
        // stored 2 against schema 1 throws here.
        if (stored != 0 && stored != schema.version)
            throw SchemaVersionError(stored, schema.version);
        if (stored == 0) {
            for (const std::string &statement : schema.creation)
                connection.execute(statement);
        }
        if (schema.beforeOpen)
            schema.beforeOpen(connection);
        // Recorded in the same transaction as the creation statements. If one fails, both are
        // rolled back, the file stays at 0 and the next opening creates everything again.
        if (stored == 0)
            connection.setUserVersion(schema.version);
    });
    session.connection = std::move(fresh);
    return *session.connection;
}

void Database::throwClosed() {
    throw DatabaseError("the database is closed", SQLITE_MISUSE);
}

QCoro::Task<std::vector<SqlRow>> Database::select(std::string sql, SqlParams params) {
    return run([sql = std::move(sql), params = std::move(params)](SqliteConnection &connection) {
        return connection.select(sql, params);
    });
}

QCoro::Task<std::int64_t> Database::execute(std::string sql, SqlParams params) {
    return run([sql = std::move(sql), params = std::move(params)](SqliteConnection &connection) {
        return connection.execute(sql, params);
    });
}

QCoro::Task<std::int64_t> Database::insert(std::string sql, SqlParams params) {
    return run([sql = std::move(sql), params = std::move(params)](SqliteConnection &connection) {
        return connection.insert(sql, params);
    });
}

QCoro::Task<> Database::close() {
    // Taken out before the first suspension: from here on run() refuses new calls, and a second
    // close() returns at once, even while the first still waits.
    auto worker = std::move(worker_);
    if (!worker)
        co_return;
    // Queued behind the earlier jobs, so they still find their connection, and it closes on the
    // thread that used it.
    auto job = [session = session_] { session->connection.reset(); };
    co_await worker->run(std::move(job));
    // The worker leaves here, on the UI thread, its queue empty.
}

} // namespace quorlan
