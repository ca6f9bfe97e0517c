#pragma once

#include "core/clock/instant.h"
#include "core/models/ordered_map.h"
#include "core/models/wire_timestamp.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quorlan {

// Wire JSON keeps the document's key order and tells integers from reals.
using Json = nlohmann::ordered_json;

// The one failure of reading wire JSON. The message names the place of the
// offending value as a path such as $.modules[0].questions[3].id.
class JsonFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes JSON text. Syntax errors, numbers out of range and nesting deeper
// than kMaxJsonDepth are JsonFormatErrors.
Json parseJson(std::string_view text);
inline constexpr int kMaxJsonDepth = 256;

// The word that follows ", got " in error texts: "null", "String", "int",
// "double", "bool", "List" or "Map".
std::string jsonTypeName(const Json &value);

// A strict reader over one decoded JSON object. It never coerces one kind to
// another, except that a real with no fractional part reads as an integer.
// Optional reads treat a missing key and a null value alike.
//
// The reader points into the document it reads; the document must outlive it.
class JsonReader {
public:
    static JsonReader of(const Json &value, std::string path = "$");
    static JsonReader of(const Json &&value, std::string path = "$") = delete;

    const Json &object() const { return *object_; }
    const std::string &path() const { return path_; }
    std::string pathOf(std::string_view key) const;
    // The key is present and its value is not null.
    bool has(std::string_view key) const;

    const Json &require(std::string_view key) const;
    std::string string(std::string_view key) const;
    std::optional<std::string> optString(std::string_view key) const;
    std::int64_t integer(std::string_view key) const;
    std::optional<std::int64_t> optInt(std::string_view key) const;
    bool boolean(std::string_view key) const;
    std::optional<bool> optBool(std::string_view key) const;
    JsonReader child(std::string_view key) const;
    std::optional<JsonReader> optChild(std::string_view key) const;
    Instant timestamp(std::string_view key) const;
    std::optional<Instant> optTimestamp(std::string_view key) const;
    std::vector<std::int64_t> intList(std::string_view key) const;

    // Each element must be an object; `convert` gets a reader on it.
    template <class Convert> auto list(std::string_view key, Convert convert) const;
    template <class Convert> auto optList(std::string_view key, Convert convert) const;
    // `convert` gets each member's raw value and path, in document order.
    template <class Convert> auto map(std::string_view key, Convert convert) const;
    // The same over this reader's own object.
    template <class Convert> auto members(Convert convert) const;

private:
    JsonReader(const Json *object, std::string path)
        : object_(object)
        , path_(std::move(path)) {}

    template <class T, class Read>
    std::optional<T> readIfPresent(std::string_view key, Read read) const;

    const Json *object_;
    std::string path_;
};

std::string jsonString(const Json &value, const std::string &path);
std::vector<std::int64_t> jsonIntList(const Json &value, const std::string &path);

// An integer key as the wire may spell it: optional sign, decimal digits or
// "0x" and hexadecimal digits, blanks around it ignored.
std::optional<std::int64_t> parseIntegerKey(std::string_view key);

// Re-keys a map read from JSON by the integers its keys spell; order and
// values stay. The first key that is not an integer fails.
template <class V>
OrderedMap<std::int64_t, V> jsonIntKeys(const OrderedMap<std::string, V> &map,
                                        std::string_view path);
// The inverse: integer keys become their decimal texts.
template <class V> OrderedMap<std::string, V> stringKeyed(const OrderedMap<std::int64_t, V> &map);

// The timestamp text, or null for no instant.
Json formatTimestamp(const std::optional<Instant> &instant);

// Decodes a JSON text and reads it as record R at the root "$".
template <class R> R readJsonText(std::string_view text) {
    const Json document = parseJson(text);
    return R::fromJson(JsonReader::of(document));
}

namespace detail {
// "Expected ..." + path + ", got " + type word.
[[noreturn]] void throwKindError(std::string_view expected, std::string_view path,
                                 const Json &found);
[[noreturn]] void throwIntegerKeyError(std::string_view path, std::string_view key);
} // namespace detail

// ---- templates ----

template <class T, class Read>
std::optional<T> JsonReader::readIfPresent(std::string_view key, Read read) const {
    if (!has(key))
        return std::nullopt;
    return read(key);
}

template <class Convert> auto JsonReader::list(std::string_view key, Convert convert) const {
    using Element = std::invoke_result_t<Convert &, const JsonReader &>;
    const Json &value = require(key);
    const std::string listPath = pathOf(key);
    if (!value.is_array())
        detail::throwKindError("Expected a JSON array at ", listPath, value);
    std::vector<Element> out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i)
        out.push_back(convert(of(value[i], listPath + "[" + std::to_string(i) + "]")));
    return out;
}

template <class Convert> auto JsonReader::optList(std::string_view key, Convert convert) const {
    using List = decltype(list(key, convert));
    return readIfPresent<List>(key, [&](std::string_view k) { return list(k, convert); });
}

template <class Convert> auto JsonReader::map(std::string_view key, Convert convert) const {
    return child(key).members(convert);
}

template <class Convert> auto JsonReader::members(Convert convert) const {
    using Value = std::invoke_result_t<Convert &, const Json &, const std::string &>;
    OrderedMap<std::string, Value> out;
    for (const auto &[name, value] : object_->items())
        out.insertOrAssign(name, convert(value, pathOf(name)));
    return out;
}

template <class V>
OrderedMap<std::int64_t, V> jsonIntKeys(const OrderedMap<std::string, V> &map,
                                        std::string_view path) {
    OrderedMap<std::int64_t, V> out;
    for (const auto &[key, value] : map) {
        const auto id = parseIntegerKey(key);
        if (!id)
            detail::throwIntegerKeyError(path, key);
        out.insertOrAssign(*id, value);
    }
    return out;
}

template <class V> OrderedMap<std::string, V> stringKeyed(const OrderedMap<std::int64_t, V> &map) {
    OrderedMap<std::string, V> out;
    for (const auto &[key, value] : map)
        out.insertOrAssign(std::to_string(key), value);
    return out;
}

} // namespace quorlan
