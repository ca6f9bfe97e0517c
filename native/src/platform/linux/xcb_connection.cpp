/*
 * Wraps one xcb connection in small questions about windows and in requests to the window manager.
 * A question that fails, for instance because its window has just vanished, gives an empty answer,
 * false or none instead of an error. Lists and numbers are read through values and value, which
 * rest on atom; atom ids and names are cached after the first successful lookup. Changes of window
 * state are only messages sent to the root window, so the window manager decides whether they take
 * effect. The object owns the connection and closes it when destroyed.
 */
#include "platform/linux/xcb_connection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quorlan::native {
namespace {

bool envSet(const char *name) {
    const char *value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

constexpr std::uint32_t kIconicState = 3;

} // namespace

bool isX11Session() {
    // XWayland sets DISPLAY inside a Wayland session too, so DISPLAY alone proves nothing: a
    // WAYLAND_DISPLAY or a session type of wayland answers false. An unset type does not count
    // against X11.
    if (!envSet("DISPLAY") || envSet("WAYLAND_DISPLAY"))
        return false;
    const char *type = std::getenv("XDG_SESSION_TYPE");
    return type == nullptr || std::string_view(type) != "wayland";
}

std::unique_ptr<XcbConnection> XcbConnection::open() {
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        // xcb_connect gives an object even on failure, and it still has to be released.
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<XcbConnection>(new XcbConnection(connection, *screens.data));
}

XcbConnection::XcbConnection(xcb_connection_t *connection, const xcb_screen_t &screen)
    : connection_(connection)
    , root_(screen.root)
    , width_(screen.width_in_pixels)
    , height_(screen.height_in_pixels)
    , resourceIdMask_(xcb_get_setup(connection)->resource_id_mask) {
    // Client ids with their process came with X-Resource 1.2.
    const auto version = xcbReply(xcb_res_query_version_reply(
        connection_, xcb_res_query_version(connection_, 1, 2), nullptr));
    // Versions 1.2 and 2.0 pass, 1.1 does not, and without a reply the answer is false.
    knowsCreators_ = version && (version->server_major > 1 ||
                                 (version->server_major == 1 && version->server_minor >= 2));
}

XcbConnection::~XcbConnection() {
    xcb_disconnect(connection_);
}

// Creates the atom on the server when it is missing, so XCB_ATOM_NONE means the request failed;
// that result is not cached, and the next call asks again.
xcb_atom_t XcbConnection::atom(std::string_view name) {
    const std::string key(name);
    if (const auto found = atoms_.find(key); found != atoms_.end())
        return found->second;
    const auto reply = xcbReply(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(key.size()), key.data()),
        nullptr));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (atom != XCB_ATOM_NONE)
        atoms_.emplace(key, atom);
    return atom;
}

std::string XcbConnection::atomName(xcb_atom_t atom) {
    // Atoms live as long as the server: a name once read stays true.
    if (const auto found = atomNames_.find(atom); found != atomNames_.end())
        return found->second;
    const auto reply = xcbReply(
        xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
    if (!reply)
        return {};
    std::string name(xcb_get_atom_name_name(reply.get()),
                     static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
    atomNames_.emplace(atom, name);
    return name;
}

bool XcbConnection::exists(xcb_window_t window) {
    if (window == XCB_WINDOW_NONE)
        return false;
    return xcbReply(xcb_get_window_attributes_reply(
               connection_, xcb_get_window_attributes(connection_, window), nullptr)) != nullptr;
}

// Reads up to 4096 values of 32 bits. None means the request failed, or the property is missing or
// not in 32-bit units; an empty list means it is there without data, which is also what the server
// sends when the type differs.
std::optional<std::vector<std::uint32_t>>
XcbConnection::values(xcb_window_t window, std::string_view property, xcb_atom_t type) {
    const xcb_atom_t name = atom(property);
    if (name == XCB_ATOM_NONE)
        return std::nullopt;
    const auto reply = xcbReply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, name, type, 0, 4096), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32)
        return std::nullopt;
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    std::vector<std::uint32_t> result(count);
    if (count > 0)
        std::memcpy(result.data(), xcb_get_property_value(reply.get()), count * 4);
    return result;
}

std::optional<std::uint32_t> XcbConnection::value(xcb_window_t window, std::string_view property,
                                                  xcb_atom_t type) {
    const auto all = values(window, property, type);
    if (!all || all->empty())
        return std::nullopt;
    return all->front();
}

// Tries the UTF-8 name first and falls back to WM_NAME, of whatever type, when that is missing or
// empty. At most 4096 bytes (1024 units of 4) are read.
std::string XcbConnection::title(xcb_window_t window) {
    for (const auto &[property, type] :
         {std::pair{std::string_view("_NET_WM_NAME"), atom("UTF8_STRING")},
          std::pair{std::string_view("WM_NAME"), xcb_atom_t(XCB_ATOM_ANY)}}) {
        const xcb_atom_t name = atom(property);
        if (name == XCB_ATOM_NONE)
            continue;
        const auto reply = xcbReply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, name, type, 0, 1024), nullptr));
        if (!reply || reply->format != 8)
            continue;
        const int length = xcb_get_property_value_length(reply.get());
        if (length > 0)
            return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                               static_cast<std::size_t>(length));
    }
    return {};
}

std::string XcbConnection::windowClass(xcb_window_t window) {
    const auto reply = xcbReply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
        nullptr));
    if (!reply || reply->format != 8)
        return {};
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
    const std::string both(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
    // Instance and class, each ending in a NUL.
    const auto split = both.find('\0');
    if (split == std::string::npos)
        return {};
    // From "xterm\0XTerm\0" split is 5, and rest starts at XTerm and is cut at its NUL; if that
    // NUL is missing, find gives npos and the whole rest is kept.
    const std::string rest = both.substr(split + 1);
    return rest.substr(0, rest.find('\0'));
}

// The client itself writes this property, so it is a claim; creatorProcess asks the server
// instead.
std::optional<std::int64_t> XcbConnection::windowProcess(xcb_window_t window) {
    const auto pid = value(window, "_NET_WM_PID", XCB_ATOM_CARDINAL);
    if (!pid || *pid == 0)
        return std::nullopt;
    return static_cast<std::int64_t>(*pid);
}

std::optional<std::int64_t> XcbConnection::creatorProcess(xcb_window_t window) {
    if (!knowsCreators_ || window == XCB_WINDOW_NONE)
        return std::nullopt;
    return creatorProcess(askCreatorProcess(window));
}

// Sends the question without waiting, so a caller can send several before it collects the first
// reply with the overload that takes the cookie. knowsCreators_ is not checked here.
xcb_res_query_client_ids_cookie_t XcbConnection::askCreatorProcess(xcb_window_t window) {
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    return xcb_res_query_client_ids(connection_, 1, &spec);
}

std::optional<std::int64_t> XcbConnection::creatorProcess(xcb_res_query_client_ids_cookie_t asked) {
    const auto reply = xcbReply(xcb_res_query_client_ids_reply(connection_, asked, nullptr));
    if (!reply)
        return std::nullopt;
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem > 0;
         xcb_res_client_id_value_next(&ids)) {
        if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
            xcb_res_client_id_value_value_length(ids.data) == 1)
            return static_cast<std::int64_t>(*xcb_res_client_id_value_value(ids.data));
    }
    return std::nullopt;
}

std::optional<XcbConnection::Attributes> XcbConnection::attributes(xcb_window_t window) {
    const auto reply = xcbReply(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    if (!reply)
        return std::nullopt;
    // A window mapped inside an unmapped parent counts as mapped but not as viewable.
    return Attributes{reply->map_state != XCB_MAP_STATE_UNMAPPED,
                      reply->map_state == XCB_MAP_STATE_VIEWABLE, reply->override_redirect != 0};
}

// The server lists children from bottom to top, so the last entry is the topmost window. Under a
// window manager that reparents, a client is represented here by its frame, which topLevel finds.
std::vector<xcb_window_t> XcbConnection::stacking() {
    const auto reply =
        xcbReply(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!reply)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(reply.get());
    return {children, children + xcb_query_tree_children_length(reply.get())};
}

// Climbs parent by parent until the next one is the root: a client in a single frame gives the
// frame after two rounds, and a direct child of the root gives itself after one. The root has no
// parent and is returned as it is. None when a window on the way vanishes, or after 16 rounds.
std::optional<xcb_window_t> XcbConnection::topLevel(xcb_window_t window) {
    // Frames nest a client a few windows deep; a longer chain is not ours to walk.
    constexpr int kMaxDepth = 16;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        const auto reply = xcbReply(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!reply)
            return std::nullopt;
        if (reply->parent == root_ || reply->parent == XCB_WINDOW_NONE)
            return window;
        window = reply->parent;
    }
    return std::nullopt;
}

// The mask replaces the one this connection had on the window, so it must name every event still
// wanted. No reply is awaited: an error arrives later among the events.
void XcbConnection::selectEvents(xcb_window_t window, std::uint32_t mask) {
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
}

bool XcbConnection::isIconic(xcb_window_t window) {
    const auto state = value(window, "WM_STATE", atom("WM_STATE"));
    // Either sign is enough: WM_STATE comes from ICCCM, the hidden state from EWMH, and a window
    // manager may set just one of them.
    return (state && *state == kIconicState) || hasState(window, "_NET_WM_STATE_HIDDEN");
}

bool XcbConnection::hasState(xcb_window_t window, std::string_view state) {
    const auto states = values(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
    const xcb_atom_t wanted = atom(state);
    return states && std::find(states->begin(), states->end(), wanted) != states->end();
}

void XcbConnection::sendToRoot(xcb_window_t window, std::string_view type,
                               std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(type);
    std::copy(data.begin(), data.end(), event.data.data32);
    // The window manager holds the substructure redirect on the root, so sending there with these
    // masks is what lets it see the request; event.window names the window meant.
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

// One message can change two states together. Action 1 with a single state sends {1, atom of
// first, 0, 1, 0}.
void XcbConnection::changeState(xcb_window_t window, std::uint32_t action, std::string_view first,
                                std::string_view second) {
    // Source indication 1: a request of the application itself.
    sendToRoot(
        window, "_NET_WM_STATE",
        {action, atom(first), second.empty() ? xcb_atom_t(XCB_ATOM_NONE) : atom(second), 1, 0});
}

bool XcbConnection::windowManagerSupports(std::string_view name) {
    const auto check = value(root_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    // A window manager that died can leave its properties on the root; its check window is gone
    // then, and the old _NET_SUPPORTED list must not be believed.
    if (!check || !exists(*check))
        return false;
    const auto supported = values(root_, "_NET_SUPPORTED", XCB_ATOM_ATOM);
    const xcb_atom_t wanted = atom(name);
    return supported && std::find(supported->begin(), supported->end(), wanted) != supported->end();
}

} // namespace quorlan::native
