#pragma once

#include "lock/app_closer.h"
#include "lock/app_windows.h"
#include "platform/linux/xcb_connection.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quorlan::native {

// The windows the window manager manages (_NET_CLIENT_LIST), in its order.
std::vector<ClientWindow> readClientWindows(XcbConnection &x);

// Other programs' application windows on this X display, and the window
// manager's close request (_NET_CLOSE_WINDOW) for one of them. Without a
// display there are none.
class X11WindowCloser : public WindowCloser {
public:
    explicit X11WindowCloser(std::int64_t ownProcess);

    // None without a display.
    std::optional<std::vector<AppWindow>> listAppWindows();
    std::vector<AppWindow> appWindows() override;
    void requestClose(std::uint64_t window) override;

private:
    std::unique_ptr<XcbConnection> x_;
    std::int64_t ownProcess_;
};

} // namespace quorlan::native
