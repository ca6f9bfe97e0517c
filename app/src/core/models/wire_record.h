#pragma once

// Records of the wire are plain aggregates whose fields are declared once, in
// a table beside the members:
//
//   struct MediaRef {
//       std::string key{};
//       std::string url{};
//       Instant expiresAt{};
//
//       static constexpr auto fields = std::tuple{
//           field("key", &MediaRef::key),
//           field("url", &MediaRef::url, kSecret),
//           field("expires_at", &MediaRef::expiresAt),
//       };
//       static MediaRef fromJson(const JsonReader &r) { return readRecord<MediaRef>(r); }
//       Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
//   };
//
// The table drives the reader, the writer (keys in table order), equality,
// hashing and the printable form. How a field is read and written follows from
// its member type: std::optional members read a missing or null key as absent
// and write absent as null; every other member is required. Flags mark the few
// fields that depart from that.

#include "core/models/json_reader.h"
#include "core/models/wire_enum.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace quorlan {

// `printable` is the form for logs and test output: secret fields show "***".
enum class WriteMode { wire, printable };

enum FieldFlag : unsigned {
    // An optional member whose key must nevertheless be present with a value.
    kRequiredKey = 1u << 0,
    // Written only when it has a value; a bool only when true.
    kLeftOutWhenAbsent = 1u << 1,
    // A bool whose missing or null key reads as false.
    kFalseWhenAbsent = 1u << 2,
    // A password or token: never part of the printable form.
    kSecret = 1u << 3,
    // A Json member that keeps every key no other field of the table names,
    // in document order; written after the fields before it.
    kOtherKeys = 1u << 4,
};

template <class R, class T> struct Field {
    std::string_view key;
    T R::*member;
    unsigned flags;
};

template <class R, class T>
constexpr Field<R, T> field(std::string_view key, T R::*member, unsigned flags = 0) {
    return {key, member, flags};
}

namespace detail {
template <class R, class Table> inline constexpr bool kIsFieldTableOf = false;
template <class R, class... Ts>
inline constexpr bool kIsFieldTableOf<R, std::tuple<Field<R, Ts>...>> = true;
} // namespace detail

// A record: a type whose `fields` is a table of its own fields.
template <class R>
concept WireRecordType = requires {
    requires detail::kIsFieldTableOf<R, std::remove_cvref_t<decltype(R::fields)>>;
};

namespace detail {

template <class T> inline constexpr bool kIsOptional = false;
template <class T> inline constexpr bool kIsOptional<std::optional<T>> = true;
template <class T> inline constexpr bool kIsVector = false;
template <class T> inline constexpr bool kIsVector<std::vector<T>> = true;
template <class T> inline constexpr bool kIsOrderedMap = false;
template <class K, class V> inline constexpr bool kIsOrderedMap<OrderedMap<K, V>> = true;

template <class T> T readValue(const Json &value, const std::string &path);

// A map read from an object: values in document order, then integer keys
// converted, so that value errors of all members come before key errors.
template <class M> M readMembers(const JsonReader &object) {
    using K = typename M::value_type::first_type;
    using V = typename M::value_type::second_type;
    auto byText = object.members(readValue<V>);
    if constexpr (std::is_same_v<K, std::string>)
        return byText;
    else
        return jsonIntKeys(byText, object.path());
}

// A value met inside a list or a map, read with the free helpers' texts.
template <class T> T readValue(const Json &value, const std::string &path) {
    if constexpr (std::is_same_v<T, std::string>)
        return jsonString(value, path);
    else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>)
        return jsonIntList(value, path);
    else if constexpr (kIsOrderedMap<T>)
        return readMembers<T>(JsonReader::of(value, path));
    else
        return T::fromJson(JsonReader::of(value, path));
}

// The value of a key, read with the reader's own texts.
template <class T> T readKey(const JsonReader &r, std::string_view key) {
    if constexpr (std::is_same_v<T, std::string>)
        return r.string(key);
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return r.integer(key);
    else if constexpr (std::is_same_v<T, bool>)
        return r.boolean(key);
    else if constexpr (std::is_same_v<T, Instant>)
        return r.timestamp(key);
    else if constexpr (std::is_same_v<T, Json>)
        return r.require(key); // raw JSON, kept as sent
    else if constexpr (WireEnumType<T>)
        return fromWire<T>(r.string(key), r.pathOf(key));
    else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>)
        return r.intList(key);
    else if constexpr (kIsVector<T>)
        return r.list(key,
                      [](const JsonReader &element) { return T::value_type::fromJson(element); });
    else if constexpr (kIsOrderedMap<T>)
        return readMembers<T>(r.child(key));
    else
        return T::fromJson(r.child(key));
}

template <class T> Json writeValue(const T &value, WriteMode mode) {
    if constexpr (kIsOptional<T>) {
        return value ? writeValue(*value, mode) : Json(nullptr);
    } else if constexpr (std::is_same_v<T, Instant>) {
        return formatTimestamp(value);
    } else if constexpr (WireEnumType<T>) {
        return std::string(toWire(value));
    } else if constexpr (kIsVector<T>) {
        Json out = Json::array();
        for (const auto &element : value)
            out.push_back(writeValue(element, mode));
        return out;
    } else if constexpr (kIsOrderedMap<T>) {
        Json out = Json::object();
        for (const auto &[key, member] : value) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(key)>, std::string>)
                out[key] = writeValue(member, mode);
            else
                out[std::to_string(key)] = writeValue(member, mode);
        }
        return out;
    } else if constexpr (WireRecordType<T>) {
        return value.toJson(mode);
    } else {
        return Json(value); // text, integer, boolean, raw JSON
    }
}

template <class T> bool hasValue(const T &value) {
    if constexpr (kIsOptional<T> || std::is_same_v<T, bool>)
        return static_cast<bool>(value);
    else
        return true;
}

template <class Table> bool namesKey(const Table &table, std::string_view key) {
    return std::apply(
        [&](const auto &...f) { return ((!(f.flags & kOtherKeys) && f.key == key) || ...); },
        table);
}

template <class R, class T, class Table>
void readField(const JsonReader &r, R &out, const Field<R, T> &f, const Table &table) {
    T &target = out.*(f.member);
    if constexpr (std::is_same_v<T, Json>) {
        if (f.flags & kOtherKeys) {
            target = Json::object();
            for (const auto &[key, value] : r.object().items()) {
                if (!namesKey(table, key))
                    target[key] = value;
            }
            return;
        }
    }
    if constexpr (kIsOptional<T>) {
        if ((f.flags & kRequiredKey) || r.has(f.key))
            target = readKey<typename T::value_type>(r, f.key);
        else
            target = std::nullopt;
    } else if constexpr (std::is_same_v<T, bool>) {
        target = (f.flags & kFalseWhenAbsent) ? r.optBool(f.key).value_or(false) : r.boolean(f.key);
    } else {
        target = readKey<T>(r, f.key);
    }
}

template <class R, class T>
void writeField(Json &out, const R &record, const Field<R, T> &f, WriteMode mode) {
    const T &value = record.*(f.member);
    if constexpr (std::is_same_v<T, Json>) {
        if (f.flags & kOtherKeys) {
            for (const auto &[key, member] : value.items())
                out[key] = member;
            return;
        }
    }
    const bool present = hasValue(value);
    if ((f.flags & kLeftOutWhenAbsent) && !present)
        return;
    const std::string key(f.key);
    if (mode == WriteMode::printable && (f.flags & kSecret) && present)
        out[key] = "***";
    else
        out[key] = writeValue(value, mode);
}

} // namespace detail

// Reads the fields of `table` into `out`, in table order; the first failure stops.
template <class R, class Table> void readFields(const JsonReader &r, R &out, const Table &table) {
    std::apply([&](const auto &...f) { (detail::readField(r, out, f, table), ...); }, table);
}

// Writes the fields of `table`, keys in table order.
template <class R, class Table>
Json writeFields(const R &record, const Table &table, WriteMode mode) {
    Json out = Json::object();
    std::apply([&](const auto &...f) { (detail::writeField(out, record, f, mode), ...); }, table);
    return out;
}

template <WireRecordType R> R readRecord(const JsonReader &r) {
    R out{};
    readFields(r, out, R::fields);
    return out;
}

template <WireRecordType R> Json writeRecord(const R &record, WriteMode mode) {
    return writeFields(record, R::fields, mode);
}

template <WireRecordType R> bool operator==(const R &a, const R &b) {
    return std::apply([&](const auto &...f) { return ((a.*(f.member) == b.*(f.member)) && ...); },
                      R::fields);
}

template <WireRecordType R> std::size_t recordHash(const R &record) {
    std::size_t seed = 0;
    std::apply(
        [&](const auto &...f) {
            ((seed ^=
              std::hash<std::remove_cvref_t<decltype(record.*(f.member))>>{}(record.*(f.member)) +
              0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)),
             ...);
        },
        R::fields);
    return seed;
}

// The printable form: the record's JSON with secret fields as "***".
template <WireRecordType R> std::ostream &operator<<(std::ostream &out, const R &record) {
    return out << record.toJson(WriteMode::printable)
                      .dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace quorlan
