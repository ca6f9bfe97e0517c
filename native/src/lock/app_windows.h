#pragma once

#include "lock/guard_decision.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlan::native {

// A managed top-level window as the desktop describes it.
struct ClientWindow {
    std::uint64_t id = 0;
    std::optional<std::int64_t> pid;
    std::string title;
    std::string windowClass;
    bool hasOwner = false;
    bool skipTaskbar = false;
    WindowType type = WindowType::kNormal;
};

// An application window of another process: what the strict pre-check lists
// and what closing a windowed program asks to close.
struct AppWindow {
    std::uint64_t id = 0;
    std::int64_t pid = 0;
    std::string windowClass;
};

// The application windows among the managed ones: titled, with a known
// process other than this one, not owned by another window, not a tool,
// splash or shell window, and shown in the task bar.
std::vector<AppWindow> appWindows(const std::vector<ClientWindow> &windows,
                                  std::int64_t ownProcess);

} // namespace quorlan::native
