/*
 * Orders channel values and prints them for debugging. Both jobs switch on the kind of the value
 * and recurse through lists and maps, so nested values are compared and printed by the same rules
 * as outer ones. The ordering is total, doubles included, and find() looks up a map entry by a
 * text key.
 */
#include "qn/toolkit/encodable_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>

namespace qn {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The first differing element decides; if one range is a prefix of the other, the shorter one
// comes first.
template <typename Range> std::strong_ordering compareRanges(const Range &a, const Range &b) {
    return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
}

// Compares entry by entry, key before value, and looks at the sizes only when all shared positions
// are equal. So {1: 5} comes before {1: 5, 2: 0}, but {2: 0} comes after {1: 9, 3: 0} although it
// is shorter, because key 2 is above key 1.
std::strong_ordering compareMaps(const EncodableMap &a, const EncodableMap &b) {
    auto left = a.begin();
    auto right = b.begin();
    for (; left != a.end() && right != b.end(); ++left, ++right) {
        if (const auto order = left->first <=> right->first; order != 0)
            return order;
        if (const auto order = left->second <=> right->second; order != 0)
            return order;
    }
    return a.size() <=> b.size();
}

void appendQuoted(std::string &out, const std::string &text) {
    out += '"';
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test for control
        // characters below. As unsigned values they are copied unchanged, which keeps UTF-8 text
        // readable.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7f) {
            // Two hex digits, high half first: a tab becomes \x09.
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendDouble(std::string &out, double value) {
    // NaN and infinity are handled first because their text has neither a point nor an "e" and
    // would otherwise gain the ".0" ending.
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    char buffer[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // whatever the locale. That takes at most 24 characters, so the buffer is large enough.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    out += text;
    // Keeps 1.0 apart from the integer 1.
    if (text.find_first_of(".e") == std::string_view::npos)
        out += ".0";
}

// Appends to one shared string, recursing once per nesting level. Number kinds stay
// distinguishable: a list of int32 1, int64 1 and double 1 prints as [1, 1L, 1.0]. Each getIf() is
// dereferenced unchecked, relying on the kind just switched on.
void appendDebug(std::string &out, const EncodableValue &value) {
    using Kind = EncodableValue::Kind;
    switch (value.kind()) {
    case Kind::Null:
        out += "null";
        return;
    case Kind::Bool:
        out += *value.getIf<bool>() ? "true" : "false";
        return;
    case Kind::Int32:
        out += std::to_string(*value.getIf<std::int32_t>());
        return;
    case Kind::Int64:
        out += std::to_string(*value.getIf<std::int64_t>());
        out += 'L';
        return;
    case Kind::Double:
        appendDouble(out, *value.getIf<double>());
        return;
    case Kind::String:
        appendQuoted(out, *value.getIf<std::string>());
        return;
    case Kind::Bytes: {
        const auto &bytes = *value.getIf<std::vector<std::uint8_t>>();
        // The count comes before the hex: the bytes 10 and 255 print as bytes[2]{0a ff}.
        out += "bytes[" + std::to_string(bytes.size()) + "]{";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i > 0)
                out += ' ';
            out += kHex[bytes[i] >> 4];
            out += kHex[bytes[i] & 0xf];
        }
        out += '}';
        return;
    }
    case Kind::List: {
        out += '[';
        bool first = true;
        for (const auto &item : *value.getIf<EncodableList>()) {
            if (!first)
                out += ", ";
            first = false;
            appendDebug(out, item);
        }
        out += ']';
        return;
    }
    case Kind::Map: {
        out += '{';
        bool first = true;
        for (const auto &[key, item] : *value.getIf<EncodableMap>()) {
            if (!first)
                out += ", ";
            first = false;
            appendDebug(out, key);
            out += ": ";
            appendDebug(out, item);
        }
        out += '}';
        return;
    }
    }
}

} // namespace

std::strong_ordering operator<=>(const EncodableValue &a, const EncodableValue &b) {
    // Values of different kinds are ordered by their place in the variant and never by content, so
    // int32 1 and int64 1 are not equal.
    if (a.kind() != b.kind())
        return a.variant().index() <=> b.variant().index();
    using Kind = EncodableValue::Kind;
    switch (a.kind()) {
    case Kind::Null:
        return std::strong_ordering::equal;
    case Kind::Bool:
        return *a.getIf<bool>() <=> *b.getIf<bool>();
    case Kind::Int32:
        return *a.getIf<std::int32_t>() <=> *b.getIf<std::int32_t>();
    case Kind::Int64:
        return *a.getIf<std::int64_t>() <=> *b.getIf<std::int64_t>();
    case Kind::Double:
        // The built-in comparison of doubles is only partial, as NaN is unordered. strong_order
        // gives every double a place: -0.0 comes before 0.0, and a NaN equals itself.
        return std::strong_order(*a.getIf<double>(), *b.getIf<double>());
    case Kind::String:
        return compareRanges(*a.getIf<std::string>(), *b.getIf<std::string>());
    case Kind::Bytes:
        return compareRanges(*a.getIf<std::vector<std::uint8_t>>(),
                             *b.getIf<std::vector<std::uint8_t>>());
    case Kind::List:
        return compareRanges(*a.getIf<EncodableList>(), *b.getIf<EncodableList>());
    case Kind::Map:
        return compareMaps(*a.getIf<EncodableMap>(), *b.getIf<EncodableMap>());
    }
    return std::strong_ordering::equal;
}

// Null both when this value is not a map and when the key is absent. A key that is present with a
// null value gives a pointer to that value, so the two cases can be told apart. The pointer refers
// into the map and is not a copy.
const EncodableValue *EncodableValue::find(std::string_view key) const {
    const auto *map = getIf<EncodableMap>();
    if (!map)
        return nullptr;
    const auto it = map->find(EncodableValue(key));
    return it == map->end() ? nullptr : &it->second;
}

std::string EncodableValue::toDebugString() const {
    std::string out;
    appendDebug(out, *this);
    return out;
}

std::ostream &operator<<(std::ostream &out, const EncodableValue &value) {
    return out << value.toDebugString();
}

} // namespace qn
