#pragma once

#include "core/store/sql_row.h"
#include "core/store/sql_value.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

struct sqlite3;

namespace quorlan {

// One open SQLite connection and the statements run on it. Not thread-safe:
// a Database hands it to the jobs of its one worker thread, one at a time.
// Every failure is a DatabaseError carrying SQLite's message and code.
class SqliteConnection {
public:
    static std::unique_ptr<SqliteConnection> open(const std::filesystem::path &file);

    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;
    ~SqliteConnection();

    // Runs one statement to its end; the number of rows it changed.
    std::int64_t execute(std::string_view sql, const SqlParams &params = {});
    // Runs one insert or upsert; the id of the row it wrote.
    std::int64_t insert(std::string_view sql, const SqlParams &params = {});
    std::vector<SqlRow> select(std::string_view sql, const SqlParams &params = {});

    int userVersion();
    void setUserVersion(int version);

    // Runs fn(*this) inside a transaction and returns what it returns. Called
    // inside another transaction it opens a savepoint instead, so a failure
    // there undoes only the inner part when the outer one catches it. Any
    // exception out of fn rolls back (to the savepoint) and is rethrown.
    template <typename Fn> std::invoke_result_t<Fn &, SqliteConnection &> transaction(Fn &&fn);

    bool inTransaction() const { return depth_ > 0; }

private:
    struct Close {
        void operator()(sqlite3 *db) const;
    };

    explicit SqliteConnection(sqlite3 *db);

    void begin();
    void commit();
    void rollback() noexcept;

    std::unique_ptr<sqlite3, Close> db_;
    int depth_ = 0; // open transaction levels: 1 = the transaction, more = savepoints
};

template <typename Fn>
std::invoke_result_t<Fn &, SqliteConnection &> SqliteConnection::transaction(Fn &&fn) {
    begin();
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Fn &, SqliteConnection &>>) {
            fn(*this);
            commit();
        } else {
            auto result = fn(*this);
            commit();
            return result;
        }
    } catch (...) {
        rollback();
        throw;
    }
}

} // namespace quorlan
