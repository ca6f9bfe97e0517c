/*
 * Carries one SQL statement from text to rows: the constructor compiles it, bind() fills its
 * parameters, step() moves to each row and row() copies the current one into a SqlRow. The names
 * from columnNames() can be fetched once and shared by all rows of the result. Failures reported
 * by SQLite and misuse found here both leave as DatabaseError.
 */
#include "core/store/sqlite_statement.h"

#include "core/store/database_error.h"

#include <cctype>
#include <sqlite3.h>
#include <type_traits>

namespace quorlan {

// Message and code are those of the connection's latest call, so this must run before another
// SQLite call on db replaces them.
void throwSqliteError(sqlite3 *db) {
    throw DatabaseError(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
}

void SqliteStatement::Finalize::operator()(sqlite3_stmt *statement) const {
    sqlite3_finalize(statement);
}

namespace {

// Semicolons count as blank, so "SELECT 1; ;" is accepted. A comment after the semicolon is not
// blank and gets the text refused.
bool onlyBlanks(std::string_view text) {
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)) == 0 && c != ';')
            return false;
    }
    return true;
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3 *db, std::string_view sql)
    : db_(db) {
    sqlite3_stmt *prepared = nullptr;
    const char *tail = nullptr;
    // The length is passed along because a string_view need not end in a zero byte.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &prepared, &tail) !=
        SQLITE_OK)
        throwSqliteError(db);
    // Owned before the checks below, so a throw from either of them still finalizes the statement.
    statement_.reset(prepared);
    // SQLite reports success with a null statement when the text is empty or only a comment.
    if (prepared == nullptr)
        throw DatabaseError("no statement in the text", SQLITE_MISUSE);
    // The tail points into sql's own buffer. For "SELECT 1; x", 11 characters long, it stands at
    // offset 9 and leaves " x", which is refused.
    const std::string_view rest(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail));
    if (!onlyBlanks(rest))
        throw DatabaseError("more than one statement in the text", SQLITE_MISUSE);
}

void SqliteStatement::bind(const SqlParams &params) {
    sqlite3_stmt *statement = statement_.get();
    const int expected = sqlite3_bind_parameter_count(statement);
    // SQLite treats an unbound parameter as NULL, so without this check a short list would run
    // with wrong values instead of failing.
    if (expected != static_cast<int>(params.size()))
        throw DatabaseError("the statement takes " + std::to_string(expected) + " values, " +
                                std::to_string(params.size()) + " given",
                            SQLITE_RANGE);
    for (int i = 0; i < expected; ++i) {
        // SQLite numbers parameters from 1, the vector from 0.
        const int index = i + 1;
        const int status = std::visit(
            [&](const auto &value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::nullptr_t>) {
                    return sqlite3_bind_null(statement, index);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    return sqlite3_bind_int64(statement, index, value);
                } else if constexpr (std::is_same_v<T, double>) {
                    return sqlite3_bind_double(statement, index, value);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so params need
                    // not live until step().
                    return sqlite3_bind_text64(statement, index, value.data(), value.size(),
                                               SQLITE_TRANSIENT, SQLITE_UTF8);
                } else {
                    // An empty blob with no data pointer would bind NULL.
                    if (value.empty())
                        return sqlite3_bind_zeroblob(statement, index, 0);
                    return sqlite3_bind_blob64(statement, index, value.data(), value.size(),
                                               SQLITE_TRANSIENT);
                }
            },
            params[static_cast<std::size_t>(i)]);
        if (status != SQLITE_OK)
            throwSqliteError(db_);
    }
}

bool SqliteStatement::step() {
    const int status = sqlite3_step(statement_.get());
    if (status == SQLITE_ROW)
        return true;
    if (status == SQLITE_DONE)
        return false;
    throwSqliteError(db_);
}

std::shared_ptr<const std::vector<std::string>> SqliteStatement::columnNames() const {
    auto names = std::make_shared<std::vector<std::string>>();
    const int count = sqlite3_column_count(statement_.get());
    for (int i = 0; i < count; ++i)
        names->emplace_back(sqlite3_column_name(statement_.get(), i));
    return names;
}

// The size of names decides how many columns are read, so names must come from this same
// statement.
SqlRow SqliteStatement::row(const std::shared_ptr<const std::vector<std::string>> &names) const {
    sqlite3_stmt *statement = statement_.get();
    std::vector<SqlValue> values;
    values.reserve(names->size());
    for (int i = 0; i < static_cast<int>(names->size()); ++i) {
        // The storage class picks the accessor, so SQLite has no conversion to make and the
        // variant keeps the column's real type.
        switch (sqlite3_column_type(statement, i)) {
        case SQLITE_INTEGER:
            values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, i)));
            break;
        case SQLITE_FLOAT:
            values.emplace_back(sqlite3_column_double(statement, i));
            break;
        case SQLITE_TEXT: {
            // SQLite owns this buffer and may reuse it at the next step, hence the copy. Taking
            // the length from SQLite keeps text with zero bytes inside whole.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
            values.emplace_back(std::string(text, sqlite3_column_bytes(statement, i)));
            break;
        }
        case SQLITE_BLOB: {
            const auto *bytes =
                static_cast<const std::uint8_t *>(sqlite3_column_blob(statement, i));
            // A blob of length zero comes back as a null pointer; null plus 0 gives an empty range
            // and so an empty SqlBlob, not NULL.
            values.emplace_back(SqlBlob(bytes, bytes + sqlite3_column_bytes(statement, i)));
            break;
        }
        default:
            values.emplace_back(nullptr);
        }
    }
    return SqlRow(names, std::move(values));
}

} // namespace quorlan
