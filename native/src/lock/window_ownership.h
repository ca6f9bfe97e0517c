#pragma once

#include <cstdint>
#include <optional>

namespace quorlan::native {

// Whether window belongs to this process: it says so itself, or the window
// at the top of its owner chain (a dialog's main window) does. processOf and
// ownerOf answer for one window each, std::nullopt when it does not say.
template <typename ProcessOf, typename OwnerOf>
bool isOwnWindow(std::uint64_t window, std::int64_t ownProcess, ProcessOf &&processOf,
                 OwnerOf &&ownerOf) {
    // Owner chains are a couple of windows deep; a longer one is a loop.
    constexpr int kMaxOwnerDepth = 32;
    if (processOf(window) == std::optional<std::int64_t>(ownProcess))
        return true;
    std::uint64_t root = window;
    for (int depth = 0; depth < kMaxOwnerDepth; ++depth) {
        const std::optional<std::uint64_t> owner = ownerOf(root);
        if (!owner || *owner == root)
            break;
        root = *owner;
    }
    return root != window && processOf(root) == std::optional<std::int64_t>(ownProcess);
}

} // namespace quorlan::native
