#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quorlan {

using SqlBlob = std::vector<std::uint8_t>;

// One value bound to a statement or read from a column, by SQLite's storage
// classes: NULL, INTEGER, REAL, TEXT (UTF-8) and BLOB.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string, SqlBlob>;

// Values bound by position, ?1 first.
using SqlParams = std::vector<SqlValue>;

// NULL for an absent value.
template <class T> SqlValue orNull(const std::optional<T> &value) {
    if (!value)
        return nullptr;
    return SqlValue(*value);
}

} // namespace quorlan
