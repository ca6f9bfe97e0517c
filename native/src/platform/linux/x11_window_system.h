#pragma once

#include "power/window_system.h"

struct xcb_connection_t;

namespace quorlan::native {

// The window system of the X11 desktop: EWMH's active window and window
// process, WM_TRANSIENT_FOR as the owner, and XRandR's monitors. Connects
// for the life of the object; without a display nothing is active and there
// is one monitor.
class X11WindowSystem : public WindowSystem {
public:
    X11WindowSystem();
    ~X11WindowSystem() override;
    X11WindowSystem(const X11WindowSystem &) = delete;
    X11WindowSystem &operator=(const X11WindowSystem &) = delete;

    bool reachable() const override { return connection_ != nullptr; }
    std::optional<WindowId> activeWindow() override;
    std::optional<std::int64_t> windowProcess(WindowId window) override;
    std::optional<WindowId> windowOwner(WindowId window) override;
    int monitorCount() override;

private:
    std::optional<std::uint32_t> cardinalProperty(std::uint32_t window, const char *name,
                                                  std::uint32_t type);

    xcb_connection_t *connection_ = nullptr;
    std::uint32_t root_ = 0;
};

} // namespace quorlan::native
