/*
 * Reads the window manager's client list into plain records and passes them, with this process's
 * id, to the shared appWindows function. The closer opens its own connection only in an X11
 * session; without one, a close request does nothing.
 */
#include "platform/linux/x11_client_windows.h"

namespace quorlan::native {

std::vector<ClientWindow> readClientWindows(XcbConnection &x) {
    std::vector<ClientWindow> windows;
    const auto clients = x.values(x.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
    if (!clients)
        return windows;
    for (const xcb_window_t id : *clients) {
        ClientWindow window;
        window.id = id;
        window.pid = x.windowProcess(id);
        window.title = x.title(id);
        window.windowClass = x.windowClass(id);
        const auto owner = x.value(id, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
        // A hint that names no window, or the root, points at no particular owner and does not
        // count.
        window.hasOwner = owner && *owner != XCB_WINDOW_NONE && *owner != x.root();
        window.skipTaskbar = x.hasState(id, "_NET_WM_STATE_SKIP_TASKBAR");
        // The property lists types in order of preference, so the first decides.
        if (const auto types = x.values(id, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
            types && !types->empty())
            window.type = windowTypeFromName(x.atomName(types->front()));
        windows.push_back(std::move(window));
    }
    return windows;
}

X11WindowCloser::X11WindowCloser(std::int64_t ownProcess)
    : x_(isX11Session() ? XcbConnection::open() : nullptr)
    , ownProcess_(ownProcess) {}

std::optional<std::vector<AppWindow>> X11WindowCloser::listAppWindows() {
    if (!x_)
        return std::nullopt;
    // The qualified name picks the free function, which the member appWindows would otherwise
    // hide.
    return quorlan::native::appWindows(readClientWindows(*x_), ownProcess_);
}

std::vector<AppWindow> X11WindowCloser::appWindows() {
    return listAppWindows().value_or(std::vector<AppWindow>{});
}

void X11WindowCloser::requestClose(std::uint64_t window) {
    if (!x_)
        return;
    // Source indication 2: a pager acting for the user.
    x_->sendToRoot(static_cast<xcb_window_t>(window), "_NET_CLOSE_WINDOW",
                   {XCB_CURRENT_TIME, 2, 0, 0, 0});
    x_->flush();
}

} // namespace quorlan::native
