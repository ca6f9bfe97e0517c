/*
 * Builds one snapshot of the desktop for the guard from a few batches of X requests. A look first
 * asks about the exam window and the root, then learns which window manager runs, matches its
 * managed windows to their frames, and gathers the visible windows stacked over the exam window
 * plus the one in front. These candidates are described together and sorted into the view. The
 * window manager's identity and the frames are kept between looks to save round trips, so
 * windowManagerRuns must come before clientsByFrame and describe, which rely on what it found.
 */
#include "platform/linux/x11_guard_reader.h"

#include <algorithm>
#include <cstring>

namespace quorlan::native {
namespace {

constexpr std::uint32_t kIconicState = 3;

// Only sends the request; words collects the answer. The length counts 32-bit units, so a reply
// carries up to 1024 windows or atoms.
xcb_get_property_cookie_t askProperty(xcb_connection_t *connection, xcb_window_t window,
                                      xcb_atom_t property, xcb_atom_t type) {
    return xcb_get_property(connection, 0, window, property, type, 0, 1024);
}

// The 32-bit values of an asked property; empty when it is absent.
std::vector<std::uint32_t> words(xcb_connection_t *connection, xcb_get_property_cookie_t asked) {
    const auto reply = xcbReply(xcb_get_property_reply(connection, asked, nullptr));
    // The server answers for an absent property too, with type None, and a format of 8 or 16 bits
    // could not be read as 32-bit words.
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32)
        return {};
    std::vector<std::uint32_t> values(
        static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4);
    if (!values.empty())
        std::memcpy(values.data(), xcb_get_property_value(reply.get()), values.size() * 4);
    return values;
}

bool contains(const std::vector<std::uint32_t> &values, std::uint32_t wanted) {
    return std::find(values.begin(), values.end(), wanted) != values.end();
}

} // namespace

X11GuardReader::X11GuardReader(XcbConnection &x, std::int64_t ownProcess)
    : x_(x)
    , ownProcess_(ownProcess) {}

// A window manager without full screen support counts as not running here, though checkWindow_
// still names it. While the check window stays the same, the answer comes from what was found
// before.
bool X11GuardReader::windowManagerRuns(xcb_window_t check) {
    if (check == XCB_WINDOW_NONE || !x_.exists(check)) {
        // A killed window manager leaves its property behind.
        checkWindow_ = XCB_WINDOW_NONE;
        return false;
    }
    if (check != checkWindow_) {
        checkWindow_ = check;
        const auto supported = x_.values(x_.root(), "_NET_SUPPORTED", XCB_ATOM_ATOM);
        checkKnowsFullscreen_ =
            supported && contains(*supported, x_.atom("_NET_WM_STATE_FULLSCREEN"));
        windowManagerProcess_ = x_.creatorProcess(check);
    }
    return checkKnowsFullscreen_;
}

std::unordered_map<xcb_window_t, xcb_window_t>
X11GuardReader::clientsByFrame(const std::vector<std::uint32_t> &clients,
                               const std::vector<xcb_window_t> &stacking) {
    // Two maps are built in opposite directions: frames (client to frame) replaces frameOf_, which
    // drops clients no longer listed, and byFrame (frame to client) goes to the caller. If two
    // clients share a frame, emplace keeps the first in byFrame.
    std::unordered_map<xcb_window_t, xcb_window_t> frames;
    std::unordered_map<xcb_window_t, xcb_window_t> byFrame;
    for (const xcb_window_t client : clients) {
        // A client keeps its frame while it is managed; a frame no longer
        // stacked (a new window manager took the client in) is found again.
        const auto known = frameOf_.find(client);
        std::optional<xcb_window_t> frame;
        if (known != frameOf_.end() &&
            std::find(stacking.begin(), stacking.end(), known->second) != stacking.end())
            frame = known->second;
        else
            frame = x_.topLevel(client);
        if (!frame)
            continue;
        frames.emplace(client, *frame);
        byFrame.emplace(*frame, client);
    }
    frameOf_ = std::move(frames);
    return byFrame;
}

bool X11GuardReader::isOwn(xcb_window_t window, xcb_window_t target,
                           const std::optional<std::int64_t> &creator) {
    // The exam window's own connection is ours even where the server counts
    // processes in another namespace than this process does.
    return x_.clientBase(window) == x_.clientBase(target) || (creator && *creator == ownProcess_);
}

// Sends these requests for all candidates before reading their replies, so the waits do not add up
// window by window. Results keep the candidates' order, which read relies on to find the front
// window at the end.
std::vector<GuardWindow> X11GuardReader::describe(const std::vector<Candidate> &candidates,
                                                  xcb_window_t target) {
    xcb_connection_t *c = x_.get();
    struct Asked {
        xcb_res_query_client_ids_cookie_t creator;
        xcb_get_property_cookie_t type;
        xcb_get_property_cookie_t owner;
    };
    std::vector<Asked> asked;
    for (const Candidate &candidate : candidates)
        asked.push_back(
            {x_.knowsCreators() ? x_.askCreatorProcess(candidate.window)
                                : xcb_res_query_client_ids_cookie_t{0},
             askProperty(c, candidate.window, x_.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM),
             askProperty(c, candidate.window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW)});

    std::vector<GuardWindow> described;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate &candidate = candidates[i];
        // The same test as when asking: the zero cookie put in where creators are not known stands
        // for no request and must not be read.
        const std::optional<std::int64_t> creator =
            x_.knowsCreators() ? x_.creatorProcess(asked[i].creator) : std::nullopt;
        const std::vector<std::uint32_t> types = words(c, asked[i].type);
        const std::vector<std::uint32_t> owner = words(c, asked[i].owner);
        // The window manager's own popups and frames belong to the shell.
        if (!candidate.managed && checkWindow_ != XCB_WINDOW_NONE &&
            (x_.clientBase(candidate.window) == x_.clientBase(checkWindow_) ||
             (creator && creator == windowManagerProcess_)))
            continue;
        GuardWindow window{candidate.window, isOwn(candidate.window, target, creator),
                           WindowType::kNormal, candidate.managed, false};
        if (!types.empty())
            window.type = windowTypeFromName(x_.atomName(types.front()));
        // Marks another client's window that names one of ours as its owner, a hint any client can
        // set. The owner's creator is looked up only when the connection does not settle the
        // matter, which saves a query.
        if (!window.own && !owner.empty() && owner.front() != XCB_WINDOW_NONE &&
            owner.front() != x_.root())
            window.claimsOwnOwner = isOwn(owner.front(), target,
                                          x_.clientBase(owner.front()) == x_.clientBase(target)
                                              ? std::nullopt
                                              : x_.creatorProcess(owner.front()));
        described.push_back(window);
    }
    return described;
}

GuardLook X11GuardReader::read(xcb_window_t target) {
    xcb_connection_t *c = x_.get();
    const xcb_window_t root = x_.root();
    GuardLook look;
    GuardView &view = look.view;

    // Everything about the exam window and the root in one round trip.
    const auto attributesAsked = xcb_get_window_attributes(c, target);
    const auto geometryAsked = xcb_get_geometry(c, target);
    const auto originAsked = xcb_translate_coordinates(c, target, root, 0, 0);
    const auto wmStateAsked = askProperty(c, target, x_.atom("WM_STATE"), x_.atom("WM_STATE"));
    const auto netStateAsked = askProperty(c, target, x_.atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    const auto treeAsked = xcb_query_tree(c, root);
    const auto activeAsked = askProperty(c, root, x_.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    const auto clientsAsked = askProperty(c, root, x_.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    const auto checkAsked =
        askProperty(c, root, x_.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    const auto focusAsked = xcb_get_input_focus(c);

    // Waiting on the first reply flushes the requests above, and the rest are read in the order
    // asked. An exam window that has gone gives null replies, which targetExists checks below.
    const auto attributes = xcbReply(xcb_get_window_attributes_reply(c, attributesAsked, nullptr));
    const auto geometry = xcbReply(xcb_get_geometry_reply(c, geometryAsked, nullptr));
    const auto origin = xcbReply(xcb_translate_coordinates_reply(c, originAsked, nullptr));
    const std::vector<std::uint32_t> wmState = words(c, wmStateAsked);
    const std::vector<std::uint32_t> netState = words(c, netStateAsked);
    const auto tree = xcbReply(xcb_query_tree_reply(c, treeAsked, nullptr));
    const std::vector<std::uint32_t> active = words(c, activeAsked);
    const std::vector<std::uint32_t> clients = words(c, clientsAsked);
    const std::vector<std::uint32_t> check = words(c, checkAsked);
    const auto focus = xcbReply(xcb_get_input_focus_reply(c, focusAsked, nullptr));

    look.windowManager =
        windowManagerRuns(check.empty() ? xcb_window_t(XCB_WINDOW_NONE) : check.front());
    const bool windowManager = look.windowManager;
    std::vector<xcb_window_t> stacking;
    if (tree) {
        // The X server lists the root's children from bottom to top, so what comes after a window
        // in stacking lies over it.
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        stacking.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }
    const auto clientByFrame = windowManager ? clientsByFrame(clients, stacking)
                                             : std::unordered_map<xcb_window_t, xcb_window_t>{};
    std::optional<xcb_window_t> top;
    // clientsByFrame has just refreshed frameOf_, so a managed exam window needs no second search.
    // Without a window manager the map may be left from an earlier look and is ignored.
    if (const auto framed = frameOf_.find(target); windowManager && framed != frameOf_.end())
        top = framed->second;
    else if (attributes)
        top = x_.topLevel(target);

    // If the exam window has gone, the caller gets an otherwise default look with only
    // windowManager filled in.
    view.targetExists = attributes && geometry && origin && top;
    if (!view.targetExists)
        return look;
    // Without a window manager nobody keeps WM_STATE true.
    view.targetIconic = windowManager && ((!wmState.empty() && wmState.front() == kIconicState) ||
                                          contains(netState, x_.atom("_NET_WM_STATE_HIDDEN")));
    // An iconified window is normally unmapped, so it counts as mapped here to tell it from one
    // that was withdrawn.
    view.targetMapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED || view.targetIconic;
    // Both place and size must match the screen: on 1920 by 1080, a window of that size at (0, 1)
    // fails.
    view.targetFullscreen =
        origin->dst_x == 0 && origin->dst_y == 0 && geometry->width == x_.screenWidth() &&
        geometry->height == x_.screenHeight() &&
        (!windowManager || contains(netState, x_.atom("_NET_WM_STATE_FULLSCREEN")));

    // What is stacked over the exam window, all asked at once.
    auto above = std::find(stacking.begin(), stacking.end(), *top);
    // find stops at the exam window's own top-level window, so one step on leaves only what is
    // over it: with stacking A, T, B, C and T ours, over is B, C. If it is not in the list, over
    // is empty.
    if (above != stacking.end())
        ++above;
    std::vector<xcb_window_t> over(above, stacking.end());
    std::vector<xcb_get_window_attributes_cookie_t> overAsked;
    for (const xcb_window_t window : over)
        overAsked.push_back(xcb_get_window_attributes(c, window));
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < over.size(); ++i) {
        const auto shown = xcbReply(xcb_get_window_attributes_reply(c, overAsked[i], nullptr));
        if (!shown || shown->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        // A frame is swapped for the client it holds, because type and owner are set on the client
        // window, not on the frame.
        if (const auto client = clientByFrame.find(over[i]); client != clientByFrame.end())
            candidates.push_back({client->second, true});
        else if (!windowManager || shown->override_redirect != 0)
            candidates.push_back({over[i], false});
        // Else a window the window manager is still taking in: judged once
        // it is managed.
    }

    // The window in front: the active one, or without a window manager the
    // one with the input focus.
    xcb_window_t front = XCB_WINDOW_NONE;
    if (windowManager && !active.empty())
        front = active.front();
    else if (!windowManager && focus && focus->focus != root &&
             focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT)
        front = focus->focus;
    // Added last so that it can be taken off the end again after describe. A front window that
    // also lies over the exam window is listed twice and can end up in both view.front and
    // view.above.
    if (front != XCB_WINDOW_NONE)
        candidates.push_back({front, windowManager});

    // The front window is never the window manager's own, so it comes back
    // last.
    std::vector<GuardWindow> described = describe(candidates, target);
    if (front != XCB_WINDOW_NONE && !described.empty()) {
        view.front = described.back();
        described.pop_back();
    }
    view.above = std::move(described);

    // Nobody keeps a layer without a window manager: the exam window is above
    // when nothing of another program's is.
    view.targetAbove = windowManager
                           ? contains(netState, x_.atom("_NET_WM_STATE_ABOVE"))
                           : std::none_of(view.above.begin(), view.above.end(),
                                          [](const GuardWindow &window) { return !window.own; });
    return look;
}

} // namespace quorlan::native
