#pragma once

#include <string_view>

namespace quorlan::island {

// Where a host is in its life. Only compared and shown by name: nothing
// depends on the members' order.
enum class IslandHostState { idle, loading, ready, crashed, disposed };

// The state's text form, "IslandHostState." followed by its name.
constexpr std::string_view islandHostStateText(IslandHostState state) {
    switch (state) {
    case IslandHostState::idle:
        return "IslandHostState.idle";
    case IslandHostState::loading:
        return "IslandHostState.loading";
    case IslandHostState::ready:
        return "IslandHostState.ready";
    case IslandHostState::crashed:
        return "IslandHostState.crashed";
    case IslandHostState::disposed:
        return "IslandHostState.disposed";
    }
    return "IslandHostState.idle";
}

} // namespace quorlan::island
