#pragma once

#include <cstdint>
#include <optional>

namespace quorlan::native {

// What the away test asks of the window system. The real one talks to X11;
// tests give a fake.
class WindowSystem {
public:
    using WindowId = std::uint64_t;

    virtual ~WindowSystem() = default;

    // False when there is no window system to ask (no X display: a Wayland
    // session without X, a headless run).
    virtual bool reachable() const = 0;

    // The window that has the user's focus; none when nothing has it or the
    // window system cannot be reached.
    virtual std::optional<WindowId> activeWindow() = 0;
    // The process that made window, when it says.
    virtual std::optional<std::int64_t> windowProcess(WindowId window) = 0;
    // The window that window belongs to (a dialog's main window), if any.
    virtual std::optional<WindowId> windowOwner(WindowId window) = 0;
    // Displays attached; at least 1.
    virtual int monitorCount() = 0;
};

} // namespace quorlan::native
