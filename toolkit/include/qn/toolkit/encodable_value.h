#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qn {

class EncodableValue;

using EncodableList = std::vector<EncodableValue>;
// Keys are kept in the order of EncodableValue's total order, so a map
// encodes to the same bytes every time.
using EncodableMap = std::map<EncodableValue, EncodableValue>;

// A value that channels carry: null, bool, int32, int64, double, UTF-8
// string, bytes, list or map. The kinds are distinct: an int32 never equals
// an int64 of the same number.
//
// Values compare by a total order: first by kind, then by content. Doubles
// use the IEEE total order, so a NaN equals itself (with the same bits) and
// -0.0 differs from 0.0; this keeps map keys well ordered and makes a
// decoded value equal to the one that was encoded.
class EncodableValue {
public:
    enum class Kind { Null, Bool, Int32, Int64, Double, String, Bytes, List, Map };

    using Variant =
        std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string,
                     std::vector<std::uint8_t>, EncodableList, EncodableMap>;

    EncodableValue() = default;
    EncodableValue(std::nullptr_t) {}
    // Only a real bool: a pointer or a number never turns into one.
    template <std::same_as<bool> B>
    EncodableValue(B value)
        : value_(value) {}
    EncodableValue(std::int32_t value)
        : value_(value) {}
    EncodableValue(std::int64_t value)
        : value_(value) {}
    EncodableValue(double value)
        : value_(value) {}
    EncodableValue(std::string value)
        : value_(std::move(value)) {}
    EncodableValue(std::string_view value)
        : value_(std::string(value)) {}
    EncodableValue(const char *value)
        : value_(std::string(value)) {}
    EncodableValue(std::vector<std::uint8_t> value)
        : value_(std::move(value)) {}
    EncodableValue(EncodableList value)
        : value_(std::move(value)) {}
    EncodableValue(EncodableMap value)
        : value_(std::move(value)) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    template <typename T> bool holds() const { return std::holds_alternative<T>(value_); }
    // The content as T, or null when the value is of another kind.
    template <typename T> const T *getIf() const { return std::get_if<T>(&value_); }
    template <typename T> T *getIf() { return std::get_if<T>(&value_); }

    // For a map: the value under the string key, or null when this is not a
    // map or the key is missing.
    const EncodableValue *find(std::string_view key) const;

    const Variant &variant() const { return value_; }
    Variant &variant() { return value_; }

    // A readable form for logs and test failures, e.g.
    // {"id": 7, "size": 7L, "tags": ["a", null], "blob": bytes[2]{0a ff}, "x": 1.0}
    // (an int64 carries an L; a double always shows a point or exponent).
    std::string toDebugString() const;

    friend std::strong_ordering operator<=>(const EncodableValue &a, const EncodableValue &b);
    friend bool operator==(const EncodableValue &a, const EncodableValue &b) {
        return (a <=> b) == 0;
    }

private:
    Variant value_;
};

// Also what GoogleTest prints for a value.
std::ostream &operator<<(std::ostream &out, const EncodableValue &value);

} // namespace qn
