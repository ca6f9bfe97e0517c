#pragma once

#include "lock/guard_decision.h"
#include "platform/linux/xcb_connection.h"

#include <cstdint>
#include <optional>

namespace quorlan::native {

// Reads the desktop as the lockdown's guard judges it: the exam window's own
// state, the active window, and every window the X server stacks over the
// exam window, popups included, each with whether this process made it.
// What is ours is decided from the server's record of which client created a
// window (its process, through X-Resource; without that extension, the
// exam window's own connection), never from properties any client can set.
class X11GuardReader {
public:
    X11GuardReader(XcbConnection &x, std::int64_t ownProcess);

    // Whether a window manager runs that can keep a window full screen.
    bool windowManagerRuns();
    GuardView read(xcb_window_t target, bool windowManager);
    bool isOwn(xcb_window_t window, xcb_window_t target);

private:
    // Who created the window: its process, or its client connection when the
    // server does not say.
    std::optional<std::uint64_t> creator(xcb_window_t window);
    bool coversScreen(xcb_window_t window);
    GuardWindow describe(xcb_window_t window, xcb_window_t target, bool managed);

    XcbConnection &x_;
    std::int64_t ownProcess_;
};

} // namespace quorlan::native
