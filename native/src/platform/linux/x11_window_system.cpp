/*
 * Answers which window is active, which process and owner a window has, and how many monitors
 * there are, by asking the X server anew on each call. The constructor opens one xcb connection
 * and remembers the root window; if that fails, connection_ stays null and the methods fall back
 * to no answer, or to one monitor. Window properties are read with blocking round trips. The
 * monitor count goes over an Xlib display of its own, opened and closed within the call.
 */
#include "platform/linux/x11_window_system.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace quorlan::native {
namespace {

// xcb hands out replies from malloc, so they must go back through free and not delete; a null
// reply is fine, since the pointer then calls no deleter.
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPtr<Reply> own(Reply *reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

} // namespace

// xcb answers errors per request, so a window that vanished while it is
// examined costs nothing; Xlib would end the process on it.
X11WindowSystem::X11WindowSystem() {
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // DISPLAY may name a screen: with :0.1 screenNumber is 1 and one step reaches the second root.
    // rem falls to 0 when the screens run out.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return;
    }
    // Set only once a screen is found, so a connection_ that is not null comes with a valid root_.
    connection_ = connection;
    root_ = screens.data->root;
}

X11WindowSystem::~X11WindowSystem() {
    if (connection_ != nullptr)
        xcb_disconnect(connection_);
}

std::optional<std::uint32_t>
X11WindowSystem::cardinalProperty(std::uint32_t window, const char *name, std::uint32_t type) {
    if (connection_ == nullptr)
        return std::nullopt;
    // The 1 asks for the atom only if it already exists; an unknown name gives XCB_ATOM_NONE, and
    // then no window can carry that property.
    const auto atom = own(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return std::nullopt;
    const auto property = own(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom->atom, type, 0, 1), nullptr));
    if (!property || property->type != type || property->format != 32 ||
        xcb_get_property_value_length(property.get()) < 4)
        return std::nullopt;
    std::uint32_t value = 0;
    std::memcpy(&value, xcb_get_property_value(property.get()), sizeof value);
    return value;
}

std::optional<WindowSystem::WindowId> X11WindowSystem::activeWindow() {
    const std::optional<std::uint32_t> window =
        cardinalProperty(root_, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    if (!window || *window == XCB_WINDOW_NONE)
        return std::nullopt;
    return *window;
}

std::optional<std::int64_t> X11WindowSystem::windowProcess(WindowId window) {
    const std::optional<std::uint32_t> pid =
        cardinalProperty(static_cast<std::uint32_t>(window), "_NET_WM_PID", XCB_ATOM_CARDINAL);
    if (!pid)
        return std::nullopt;
    return static_cast<std::int64_t>(*pid);
}

std::optional<WindowSystem::WindowId> X11WindowSystem::windowOwner(WindowId window) {
    if (connection_ == nullptr)
        return std::nullopt;
    const auto property = own(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, static_cast<std::uint32_t>(window),
                                                XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
                               nullptr));
    // A property of another type comes back without data, so the length check turns it away too.
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 4)
        return std::nullopt;
    std::uint32_t owner = 0;
    std::memcpy(&owner, xcb_get_property_value(property.get()), sizeof owner);
    if (owner == XCB_WINDOW_NONE)
        return std::nullopt;
    return owner;
}

// Monitors come from XRandR 1.5 over a short Xlib connection; the root
// window always exists, so no request here can fail into Xlib's handler.
int X11WindowSystem::monitorCount() {
    if (connection_ == nullptr)
        return 1;
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 1;
    int count = 1;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // XRRGetMonitors needs version 1.5: a server with 1.4 keeps the count of 1, while 1.5 and 2.0
    // are asked.
    if (XRRQueryExtension(display, &eventBase, &errorBase) &&
        XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5))) {
        int monitors = 0;
        XRRMonitorInfo *info = XRRGetMonitors(display, DefaultRootWindow(display), True, &monitors);
        if (info != nullptr) {
            // Zero or a negative count becomes 1, so callers see at least one monitor.
            count = monitors < 2 ? 1 : monitors;
            XRRFreeMonitors(info);
        }
    }
    XCloseDisplay(display);
    return count;
}

} // namespace quorlan::native
