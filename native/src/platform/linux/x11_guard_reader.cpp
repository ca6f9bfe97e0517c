#include "platform/linux/x11_guard_reader.h"

#include <algorithm>
#include <unordered_map>

namespace quorlan::native {

X11GuardReader::X11GuardReader(XcbConnection &x, std::int64_t ownProcess)
    : x_(x)
    , ownProcess_(ownProcess) {}

bool X11GuardReader::windowManagerRuns() {
    return x_.windowManagerSupports("_NET_WM_STATE_FULLSCREEN");
}

std::optional<std::uint64_t> X11GuardReader::creator(xcb_window_t window) {
    if (x_.knowsCreators()) {
        const auto process = x_.creatorProcess(window);
        if (!process)
            return std::nullopt;
        return static_cast<std::uint64_t>(*process);
    }
    return x_.clientBase(window);
}

bool X11GuardReader::isOwn(xcb_window_t window, xcb_window_t target) {
    const auto made = creator(window);
    if (!made)
        return false;
    if (x_.knowsCreators())
        return *made == static_cast<std::uint64_t>(ownProcess_);
    return *made == x_.clientBase(target);
}

bool X11GuardReader::coversScreen(xcb_window_t window) {
    const auto geometry =
        xcbReply(xcb_get_geometry_reply(x_.get(), xcb_get_geometry(x_.get(), window), nullptr));
    const auto origin = xcbReply(xcb_translate_coordinates_reply(
        x_.get(), xcb_translate_coordinates(x_.get(), window, x_.root(), 0, 0), nullptr));
    return geometry && origin && origin->dst_x == 0 && origin->dst_y == 0 &&
           geometry->width == x_.screenWidth() && geometry->height == x_.screenHeight();
}

GuardWindow X11GuardReader::describe(xcb_window_t window, xcb_window_t target, bool managed) {
    GuardWindow described{window, isOwn(window, target), WindowType::kNormal, managed, false};
    if (const auto types = x_.values(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
        types && !types->empty())
        described.type = windowTypeFromName(x_.atomName(types->front()));
    if (const auto owner = x_.value(window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
        owner && *owner != XCB_WINDOW_NONE && *owner != x_.root())
        described.claimsOwnOwner = !described.own && isOwn(*owner, target);
    return described;
}

GuardView X11GuardReader::read(xcb_window_t target, bool windowManager) {
    GuardView view;
    const auto attributes = x_.attributes(target);
    const auto top = x_.topLevel(target);
    view.targetExists = attributes.has_value() && top.has_value();
    if (!view.targetExists)
        return view;
    // Without a window manager nobody keeps WM_STATE true.
    view.targetIconic = windowManager && x_.isIconic(target);
    view.targetMapped = attributes->mapped || view.targetIconic;
    view.targetFullscreen =
        coversScreen(target) && (!windowManager || x_.hasState(target, "_NET_WM_STATE_FULLSCREEN"));

    // The managed windows by the frame that holds each, and the window
    // manager's own windows (its menus and frames), which are the shell's.
    std::unordered_map<xcb_window_t, xcb_window_t> clientByFrame;
    std::optional<std::uint64_t> windowManagerClient;
    if (windowManager) {
        if (const auto clients = x_.values(x_.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW)) {
            for (const xcb_window_t client : *clients) {
                if (const auto frame = x_.topLevel(client))
                    clientByFrame.emplace(*frame, client);
            }
        }
        if (const auto check = x_.value(x_.root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW))
            windowManagerClient = creator(*check);
    }

    const std::vector<xcb_window_t> stacking = x_.stacking();
    auto above = std::find(stacking.begin(), stacking.end(), *top);
    if (above != stacking.end())
        ++above;
    for (; above != stacking.end(); ++above) {
        const auto shown = x_.attributes(*above);
        if (!shown || !shown->viewable)
            continue;
        if (const auto client = clientByFrame.find(*above); client != clientByFrame.end()) {
            view.above.push_back(describe(client->second, target, true));
        } else if (!windowManager || shown->overrideRedirect) {
            if (windowManager && windowManagerClient && creator(*above) == windowManagerClient)
                continue;
            view.above.push_back(describe(*above, target, false));
        }
        // Else a window the window manager is still taking in: judged once
        // it is managed.
    }

    if (windowManager) {
        view.targetAbove = x_.hasState(target, "_NET_WM_STATE_ABOVE");
        const auto active = x_.value(x_.root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
        if (active && *active != XCB_WINDOW_NONE)
            view.front = describe(*active, target, true);
    } else {
        // Nobody keeps a layer: the exam window is above when nothing of
        // another program's is, and in front when it has the input focus.
        view.targetAbove = std::all_of(view.above.begin(), view.above.end(),
                                       [](const GuardWindow &window) { return window.own; });
        const auto focus =
            xcbReply(xcb_get_input_focus_reply(x_.get(), xcb_get_input_focus(x_.get()), nullptr));
        if (focus && focus->focus != XCB_WINDOW_NONE && focus->focus != x_.root() &&
            focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT)
            view.front = describe(focus->focus, target, false);
    }
    return view;
}

} // namespace quorlan::native
