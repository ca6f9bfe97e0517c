#pragma once

// Readers of the generated message classes. They run only on values the
// validator has already admitted, so they convert without checking again.

#include "core/models/json_reader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace quorlan::island {

using quorlan::Json;

// Any JSON number, truncated; reals beyond the 64-bit range saturate.
inline std::int64_t readInt(const Json &value) {
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    const double real = value.get<double>();
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (!(real > -kLimit)) {
        return std::numeric_limits<std::int64_t>::min();
    }
    if (real >= kLimit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(std::trunc(real));
}

inline double readNumber(const Json &value) {
    return value.get<double>();
}
inline std::string readString(const Json &value) {
    return value.get<std::string>();
}
inline bool readBool(const Json &value) {
    return value.get<bool>();
}

template <class Read> auto readNullable(const Json &value, Read read) {
    using Value = decltype(read(value));
    return value.is_null() ? std::optional<Value>{} : std::optional<Value>{read(value)};
}

// An optional member: absent and null both read as no value.
template <class Read> auto readOptional(const Json &object, const char *key, Read read) {
    using Value = decltype(read(object));
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::optional<Value>{};
    }
    return std::optional<Value>{read(*found)};
}

template <class Read> auto readList(const Json &value, Read read) {
    std::vector<decltype(read(value))> out;
    out.reserve(value.size());
    for (const Json &item : value) {
        out.push_back(read(item));
    }
    return out;
}

template <class T, class Write> Json writeList(const std::vector<T> &items, Write write) {
    Json out = Json::array();
    for (const T &item : items) {
        out.push_back(write(item));
    }
    return out;
}

} // namespace quorlan::island
