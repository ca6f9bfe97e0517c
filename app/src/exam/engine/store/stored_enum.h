#pragma once

#include "core/models/wire_enum.h"

#include <stdexcept>
#include <string_view>

namespace quorlan {

// The store keeps its own enumerations by member name (the wire name of
// these tables is the member name too). A name that is no member fails.
template <WireEnumType E> E storedEnum(std::string_view name) {
    for (const auto &entry : WireEnum<E>::members) {
        if (entry.name == name)
            return entry.member;
    }
    throw std::invalid_argument("No enum value with that name");
}

template <WireEnumType E> std::string storedName(E value) {
    return std::string(detail::enumEntry(value).name);
}

} // namespace quorlan
