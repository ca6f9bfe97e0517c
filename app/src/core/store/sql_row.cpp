/*
 * Looks up one result row's values by column name and hands them out as C++ types. The plain
 * getters go through the opt ones, those through read(), and read() through value(), so a missing
 * column or a wrong type fails alike whichever getter was called.
 */
#include "core/store/sql_row.h"

#include "core/store/database_error.h"

#include <sqlite3.h>
#include <utility>

namespace quorlan {

SqlRow::SqlRow(std::shared_ptr<const std::vector<std::string>> names, std::vector<SqlValue> values)
    : names_(std::move(names))
    , values_(std::move(values)) {}

// Position i links a name to its value, so both lists must have the same order and length. When
// two columns share a name, the first one wins.
const SqlValue &SqlRow::value(std::string_view column) const {
    for (std::size_t i = 0; i < names_->size(); ++i) {
        if ((*names_)[i] == column)
            return values_[i];
    }
    throw DatabaseError("no column " + std::string(column) + " in the row", SQLITE_MISMATCH);
}

template <class T> std::optional<T> SqlRow::read(std::string_view column, const char *kind) const {
    const SqlValue &found = value(column);
    if (std::holds_alternative<std::nullptr_t>(found))
        return std::nullopt;
    // Nothing is converted: an integer 5 asked for as text throws instead of becoming "5".
    if (const T *typed = std::get_if<T>(&found))
        return *typed;
    throw DatabaseError("column " + std::string(column) + " does not hold " + kind,
                        SQLITE_MISMATCH);
}

std::int64_t SqlRow::integer(std::string_view column) const {
    if (auto found = optInteger(column))
        return *found;
    throw DatabaseError("column " + std::string(column) + " is NULL", SQLITE_MISMATCH);
}

std::optional<std::int64_t> SqlRow::optInteger(std::string_view column) const {
    return read<std::int64_t>(column, "an integer");
}

std::string SqlRow::text(std::string_view column) const {
    if (auto found = optText(column))
        return std::move(*found);
    throw DatabaseError("column " + std::string(column) + " is NULL", SQLITE_MISMATCH);
}

std::optional<std::string> SqlRow::optText(std::string_view column) const {
    return read<std::string>(column, "a text");
}

} // namespace quorlan
