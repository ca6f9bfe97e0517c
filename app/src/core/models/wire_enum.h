#pragma once

#include "core/models/json_reader.h"

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace quorlan {

// One member of a wire enumeration: the member, its name in code (for the
// text form "AttemptState.module1Active") and the text that stands in JSON.
template <class E> struct EnumMember {
    E member;
    std::string_view name;
    std::string_view wire;
};

// Specialised once per enumeration, beside it:
//   template <> struct WireEnum<AttemptKind> {
//       static constexpr std::string_view typeName = "AttemptKind";
//       static constexpr EnumMember<AttemptKind> members[] = {...};  // declaration order
//   };
template <class E> struct WireEnum;

template <class E>
concept WireEnumType = requires {
    WireEnum<E>::typeName;
    WireEnum<E>::members;
};

// The first member, in declaration order, whose wire name is exactly `text`.
template <class E>
E jsonEnum(std::span<const EnumMember<E>> members, std::string_view text,
           std::string_view path = "$") {
    for (const auto &entry : members) {
        if (entry.wire == text)
            return entry.member;
    }
    std::string expected;
    for (const auto &entry : members) {
        if (!expected.empty())
            expected += ", ";
        expected += entry.wire;
    }
    throw JsonFormatError("Unknown value \"" + std::string(text) + "\" at " + std::string(path) +
                          " (expected one of " + expected + ")");
}

template <WireEnumType E> E fromWire(std::string_view text, std::string_view path = "$") {
    return jsonEnum<E>(WireEnum<E>::members, text, path);
}

// An absent text gives no member; any other text must be a wire name.
template <WireEnumType E>
std::optional<E> optFromWire(const std::optional<std::string> &text, std::string_view path = "$") {
    if (!text)
        return std::nullopt;
    return fromWire<E>(*text, path);
}

namespace detail {
template <WireEnumType E> const EnumMember<E> &enumEntry(E value) {
    for (const auto &entry : WireEnum<E>::members) {
        if (entry.member == value)
            return entry;
    }
    // Every member is listed in its table; a value outside it is a cast bug.
    throw std::logic_error(std::string(WireEnum<E>::typeName) + ": value outside its table");
}
} // namespace detail

template <WireEnumType E> std::string_view toWire(E value) {
    return detail::enumEntry(value).wire;
}

template <WireEnumType E> std::ostream &operator<<(std::ostream &out, E value) {
    return out << WireEnum<E>::typeName << '.' << detail::enumEntry(value).name;
}

} // namespace quorlan
