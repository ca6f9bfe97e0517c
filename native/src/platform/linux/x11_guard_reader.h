#pragma once

#include "lock/guard_decision.h"
#include "platform/linux/xcb_connection.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quorlan::native {

// The desktop at one look, and whether a window manager runs that can keep
// a window full screen (without one the lockdown places the window itself).
struct GuardLook {
    GuardView view;
    bool windowManager = false;
};

// Reads the desktop as the lockdown's guard judges it: the exam window's own
// state, the active window, and every window the X server stacks over the
// exam window, popups included, each with whether this process made it.
// What is ours is decided from the server's record of which client created
// a window: the exam window's own connection, or any client of this process
// (X-Resource); never from properties that any client can set. The guard
// runs on every change of the desktop, so a look asks its questions in a
// few batches, each answered in one round trip.
class X11GuardReader {
public:
    X11GuardReader(XcbConnection &x, std::int64_t ownProcess);

    GuardLook read(xcb_window_t target);

private:
    struct Candidate {
        xcb_window_t window;
        bool managed;
    };
    bool windowManagerRuns(xcb_window_t check);
    // The managed windows by the window manager's frame that holds each.
    std::unordered_map<xcb_window_t, xcb_window_t>
    clientsByFrame(const std::vector<std::uint32_t> &clients,
                   const std::vector<xcb_window_t> &stacking);
    // The candidates described in one batch; window-manager windows left out.
    std::vector<GuardWindow> describe(const std::vector<Candidate> &candidates,
                                      xcb_window_t target);
    bool isOwn(xcb_window_t window, xcb_window_t target,
               const std::optional<std::int64_t> &creator);

    XcbConnection &x_;
    std::int64_t ownProcess_;
    // Each managed window's frame, as last found.
    std::unordered_map<xcb_window_t, xcb_window_t> frameOf_;
    // The running window manager as last found: its check window, whether
    // it knows full screen, and the process that made its windows.
    xcb_window_t checkWindow_ = XCB_WINDOW_NONE;
    bool checkKnowsFullscreen_ = false;
    std::optional<std::int64_t> windowManagerProcess_;
};

} // namespace quorlan::native
