#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <xcb/res.h>
#include <xcb/xcb.h>

namespace quorlan::native {

template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> XcbReply<Reply> xcbReply(Reply *reply) {
    return XcbReply<Reply>(reply, &std::free);
}

// Whether this session is an X11 session: an X display is named and the
// desktop is not a Wayland one (there X clients cannot hold the desktop).
bool isX11Session();

// One xcb connection with its screen's root window, cached atoms and the
// property and message helpers the lockdown uses. xcb answers errors per
// request, so a window that vanished while it is examined costs nothing.
// Not thread-safe: one thread owns it.
class XcbConnection {
public:
    // None when no display can be reached.
    static std::unique_ptr<XcbConnection> open();
    ~XcbConnection();
    XcbConnection(const XcbConnection &) = delete;
    XcbConnection &operator=(const XcbConnection &) = delete;

    xcb_connection_t *get() const { return connection_; }
    xcb_window_t root() const { return root_; }
    std::uint16_t screenWidth() const { return width_; }
    std::uint16_t screenHeight() const { return height_; }

    xcb_atom_t atom(std::string_view name);
    std::string atomName(xcb_atom_t atom);

    bool exists(xcb_window_t window);
    // The 32-bit values of a property of the given type (XCB_ATOM_ANY for
    // any); none when absent.
    std::optional<std::vector<std::uint32_t>> values(xcb_window_t window, std::string_view property,
                                                     xcb_atom_t type);
    std::optional<std::uint32_t> value(xcb_window_t window, std::string_view property,
                                       xcb_atom_t type);
    // _NET_WM_NAME, else WM_NAME.
    std::string title(xcb_window_t window);
    // The class part of WM_CLASS.
    std::string windowClass(xcb_window_t window);
    // What the window says its process is (_NET_WM_PID): any client can
    // write it, so it names programs but never decides what is ours.
    std::optional<std::int64_t> windowProcess(xcb_window_t window);
    // The process of the client that created the window, from the X server's
    // own record (X-Resource 1.2); none when the server cannot tell (no
    // extension, a remote client, a window that is gone).
    std::optional<std::int64_t> creatorProcess(xcb_window_t window);
    // The same in two steps, so that many questions share one round trip.
    xcb_res_query_client_ids_cookie_t askCreatorProcess(xcb_window_t window);
    std::optional<std::int64_t> creatorProcess(xcb_res_query_client_ids_cookie_t asked);
    bool knowsCreators() const { return knowsCreators_; }
    // The part of a resource id that names the client connection that
    // created it; equal for every window of one connection.
    std::uint32_t clientBase(xcb_window_t window) const { return window & ~resourceIdMask_; }

    struct Attributes {
        bool mapped = false;
        bool viewable = false;
        bool overrideRedirect = false;
    };
    // None when the window is gone.
    std::optional<Attributes> attributes(xcb_window_t window);
    // The root's children, bottom first: the server's real stacking order,
    // window manager frames and popups alike.
    std::vector<xcb_window_t> stacking();
    // The root's child that holds window (its frame, or itself when it is
    // not reparented); none when it is gone.
    std::optional<xcb_window_t> topLevel(xcb_window_t window);
    // Replaces this connection's event mask on window.
    void selectEvents(xcb_window_t window, std::uint32_t mask);
    // Whether the window manager shows it iconified (WM_STATE, _NET_WM_STATE_HIDDEN).
    bool isIconic(xcb_window_t window);
    bool hasState(xcb_window_t window, std::string_view state);

    // A client message to the root window, as EWMH asks of requests to the
    // window manager.
    void sendToRoot(xcb_window_t window, std::string_view type, std::array<std::uint32_t, 5> data);
    // _NET_WM_STATE: action 0 removes, 1 adds.
    void changeState(xcb_window_t window, std::uint32_t action, std::string_view first,
                     std::string_view second = {});
    // Whether a window manager that knows this EWMH atom is running.
    bool windowManagerSupports(std::string_view atom);
    void flush() { xcb_flush(connection_); }

private:
    XcbConnection(xcb_connection_t *connection, const xcb_screen_t &screen);

    xcb_connection_t *connection_;
    xcb_window_t root_;
    std::uint16_t width_;
    std::uint16_t height_;
    std::uint32_t resourceIdMask_;
    bool knowsCreators_ = false;
    std::unordered_map<std::string, xcb_atom_t> atoms_;
    std::unordered_map<xcb_atom_t, std::string> atomNames_;
};

} // namespace quorlan::native
