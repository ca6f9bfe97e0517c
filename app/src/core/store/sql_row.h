#pragma once

#include "core/store/sql_value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlan {

// One result row: column name → value. Reading a column that is not in the
// row, or whose value is of another storage class than asked, is a
// DatabaseError (SQLITE_MISMATCH); a NULL reads as none through opt*.
class SqlRow {
public:
    SqlRow(std::shared_ptr<const std::vector<std::string>> names, std::vector<SqlValue> values);

    const SqlValue &value(std::string_view column) const;

    std::int64_t integer(std::string_view column) const;
    std::optional<std::int64_t> optInteger(std::string_view column) const;
    std::string text(std::string_view column) const;
    std::optional<std::string> optText(std::string_view column) const;

private:
    template <class T> std::optional<T> read(std::string_view column, const char *kind) const;

    std::shared_ptr<const std::vector<std::string>> names_; // shared by the rows of one result
    std::vector<SqlValue> values_;
};

} // namespace quorlan
