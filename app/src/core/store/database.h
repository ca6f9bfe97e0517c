#pragma once

#include "core/async/background_worker.h"
#include "core/store/database_schema.h"
#include "core/store/sql_row.h"
#include "core/store/sql_value.h"
#include "core/store/sqlite_connection.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorlan {

// One SQLite database file, used from the UI thread. A worker thread of its
// own owns the single connection; each call is one job on that worker, so
// statements run one at a time in the order they were issued, and a
// transaction holds the connection until it ends while later calls wait.
//
// The connection opens lazily with the first job: the schema's setup runs,
// then, inside one transaction, the stored schema version is checked (0: the
// creation statements run; another version than the schema's: opening fails
// with SchemaVersionError), the before-open step runs and the version is
// recorded. A failed opening keeps no connection; the next job tries again.
//
// A store writes its operations as functions of a SqliteConnection, so one
// can call another inside a transaction job (the inner transaction becomes a
// savepoint), and runs each through run() or transaction().
class Database {
public:
    Database(std::filesystem::path file, DatabaseSchema schema);
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    // Without close(): waits for the running job and drops the queued ones.
    ~Database();

    const std::filesystem::path &file() const { return file_; }

    // Calls fn(connection) on the worker; the result or the exception comes
    // back on the UI loop. fn must own what it uses.
    template <typename Fn> QCoro::Task<std::invoke_result_t<Fn &, SqliteConnection &>> run(Fn fn);
    // The same inside one transaction: any exception rolls it all back.
    template <typename Fn>
    QCoro::Task<std::invoke_result_t<Fn &, SqliteConnection &>> transaction(Fn fn);

    QCoro::Task<std::vector<SqlRow>> select(std::string sql, SqlParams params = {});
    QCoro::Task<std::int64_t> execute(std::string sql, SqlParams params = {});
    QCoro::Task<std::int64_t> insert(std::string sql, SqlParams params = {});

    // Completes after the work queued before it has run and the connection
    // is closed. Later calls fail with a DatabaseError.
    QCoro::Task<> close();

    // Calls given whose answer has not come back to the UI loop yet.
    int unfinishedCalls() const { return worker_ ? worker_->unfinished() : 0; }

private:
    struct Session;
    static SqliteConnection &connectionOf(Session &session);
    [[noreturn]] static void throwClosed();

    std::filesystem::path file_;
    std::shared_ptr<Session> session_; // shared with the queued jobs
    std::unique_ptr<BackgroundWorker> worker_;
};

template <typename Fn>
QCoro::Task<std::invoke_result_t<Fn &, SqliteConnection &>> Database::run(Fn fn) {
    if (!worker_)
        throwClosed();
    // A named job, not built inside the co_await (docs/architecture.md,
    // "Coroutines").
    auto job = [session = session_, fn = std::move(fn)]() mutable {
        return fn(connectionOf(*session));
    };
    co_return co_await worker_->run(std::move(job));
}

template <typename Fn>
QCoro::Task<std::invoke_result_t<Fn &, SqliteConnection &>> Database::transaction(Fn fn) {
    return run([fn = std::move(fn)](SqliteConnection &connection) mutable {
        return connection.transaction(fn);
    });
}

} // namespace quorlan
