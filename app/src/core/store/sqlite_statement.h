#pragma once

#include "core/store/sql_row.h"
#include "core/store/sql_value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quorlan {

// One prepared statement of a connection. Values are only ever bound, never
// spliced into the text. Used by SqliteConnection on its thread.
class SqliteStatement {
public:
    // Prepares exactly one statement: text after the first one is refused,
    // so nothing runs that the caller did not mean to run.
    SqliteStatement(sqlite3 *db, std::string_view sql);

    // Binds every parameter by position; the count must match the text's.
    void bind(const SqlParams &params);
    // Runs to the next row; false once the statement is done.
    bool step();
    // The current row, after step() gave true.
    SqlRow row(const std::shared_ptr<const std::vector<std::string>> &names) const;
    std::shared_ptr<const std::vector<std::string>> columnNames() const;

private:
    struct Finalize {
        void operator()(sqlite3_stmt *statement) const;
    };

    sqlite3 *db_;
    std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

// Throws the connection's last failure as a DatabaseError.
[[noreturn]] void throwSqliteError(sqlite3 *db);

} // namespace quorlan
