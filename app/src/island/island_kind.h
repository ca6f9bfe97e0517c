#pragma once

#include <string_view>

namespace quorlan::island {

// The two island pages; the names are the island names of the protocol schema.
enum class IslandKind { content, desmos };

constexpr std::string_view islandKindName(IslandKind kind) {
    return kind == IslandKind::content ? "content" : "desmos";
}

// Which way a message travels: application to page, or page to application.
enum class MessageDirection { toWeb, toNative };

// The member's name, as validation errors quote it.
constexpr std::string_view messageDirectionName(MessageDirection direction) {
    return direction == MessageDirection::toWeb ? "toWeb" : "toNative";
}

// The word the schema uses for the direction.
constexpr std::string_view messageDirectionWire(MessageDirection direction) {
    return direction == MessageDirection::toWeb ? "to_web" : "to_native";
}

} // namespace quorlan::island
