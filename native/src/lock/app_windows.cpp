/*
 * Filters a list of desktop windows down to other programs' application windows, keeping the input
 * order and one entry per window, so a process with two windows appears twice.
 */
#include "lock/app_windows.h"

namespace quorlan::native {

std::vector<AppWindow> appWindows(const std::vector<ClientWindow> &windows,
                                  std::int64_t ownProcess) {
    std::vector<AppWindow> result;
    for (const ClientWindow &window : windows) {
        const bool applicationType =
            window.type == WindowType::kNormal || window.type == WindowType::kDialog;
        // The missing-pid test must stay ahead of the dereference.
        if (window.title.empty() || !window.pid || *window.pid == ownProcess || window.hasOwner ||
            window.skipTaskbar || !applicationType)
            continue;
        result.push_back({window.id, *window.pid, window.windowClass});
    }
    return result;
}

} // namespace quorlan::native
