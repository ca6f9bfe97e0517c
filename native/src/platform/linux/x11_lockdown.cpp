#include "platform/linux/x11_lockdown.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace quorlan::native {
namespace {

constexpr std::uint32_t kRemove = 0;
constexpr std::uint32_t kAdd = 1;
// EWMH source indication of a pager: window managers obey it without
// focus-stealing prevention.
constexpr std::uint32_t kSourcePager = 2;
constexpr std::uint32_t kIconicState = 3;
constexpr std::uint32_t kStaticGravity = 10;
// _NET_MOVERESIZE_WINDOW: x, y, width and height all given.
constexpr std::uint32_t kMoveResizeAll = 0xF00;

// Motif hints: flags, functions, decorations, input mode, status.
constexpr std::uint32_t kMwmFlagFunctions = 1;
constexpr std::uint32_t kMwmFlagDecorations = 2;
constexpr std::uint32_t kMwmFuncResize = 2;
constexpr std::uint32_t kMwmFuncMove = 4;

std::string hex(xcb_window_t window) {
    char text[24];
    std::snprintf(text, sizeof text, "%#x", window);
    return text;
}

} // namespace

X11Lockdown::X11Lockdown(XcbConnection &x, LockdownSwitches &switches, std::int64_t ownProcess)
    : x_(x)
    , switches_(switches)
    , ownProcess_(ownProcess)
    , reader_(x, ownProcess) {
    keys_.load(x_.get());
    // Substructure changes show popups mapped and windows restacked, which
    // the window manager's lists never mention.
    x_.selectEvents(x_.root(), XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    x_.flush();
}

EnterAnswer X11Lockdown::enter(xcb_window_t window, bool save, bool strict) {
    EnterAnswer answer;
    if (!x_.exists(window)) {
        answer.error = "window " + hex(window) + " does not exist";
    } else {
        if (save)
            answer.saved = saveLook(window);
        restyle(window, strict);
    }
    // The lockdown's switches go on whatever the restyle gave.
    switches_.engage(window, strict);
    window_ = window;
    gate_.reset();
    health_.reset();
    if (x_.exists(window))
        x_.selectEvents(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
    keepGrab();
    x_.flush();
    return answer;
}

void X11Lockdown::exit(xcb_window_t window, const std::optional<SavedLook> &saved) {
    switches_.release();
    releaseGrab();
    window_ = XCB_WINDOW_NONE;
    if (!x_.exists(window))
        return;
    x_.selectEvents(window, 0);
    if (saved)
        restore(window, *saved);
    else
        x_.changeState(window, kRemove, "_NET_WM_STATE_ABOVE");
    x_.flush();
}

std::optional<SavedLook> X11Lockdown::saveLook(xcb_window_t window) {
    const auto geometry =
        xcbReply(xcb_get_geometry_reply(x_.get(), xcb_get_geometry(x_.get(), window), nullptr));
    const auto origin = xcbReply(xcb_translate_coordinates_reply(
        x_.get(), xcb_translate_coordinates(x_.get(), window, x_.root(), 0, 0), nullptr));
    if (!geometry || !origin)
        return std::nullopt;
    SavedLook look;
    look.x = origin->dst_x;
    look.y = origin->dst_y;
    look.width = geometry->width;
    look.height = geometry->height;
    look.maximizedVert = x_.hasState(window, "_NET_WM_STATE_MAXIMIZED_VERT");
    look.maximizedHorz = x_.hasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ");
    look.fullscreen = x_.hasState(window, "_NET_WM_STATE_FULLSCREEN");
    look.above = x_.hasState(window, "_NET_WM_STATE_ABOVE");
    const xcb_atom_t motif = x_.atom("_MOTIF_WM_HINTS");
    if (const auto hints = x_.values(window, "_MOTIF_WM_HINTS", motif); hints && hints->size() >= 5)
        look.motifHints = std::array<std::uint32_t, 5>{(*hints)[0], (*hints)[1], (*hints)[2],
                                                       (*hints)[3], (*hints)[4]};
    return look;
}

void X11Lockdown::restyle(xcb_window_t window, bool strict) {
    if (x_.isIconic(window))
        x_.sendToRoot(window, "_NET_ACTIVE_WINDOW", {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
    if (x_.hasState(window, "_NET_WM_STATE_MAXIMIZED_VERT") ||
        x_.hasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ"))
        x_.changeState(window, kRemove, "_NET_WM_STATE_MAXIMIZED_VERT",
                       "_NET_WM_STATE_MAXIMIZED_HORZ");

    // No border or title; a strict lockdown also takes away minimise,
    // maximise and close.
    const xcb_atom_t motif = x_.atom("_MOTIF_WM_HINTS");
    const std::array<std::uint32_t, 5> hints{kMwmFlagDecorations | (strict ? kMwmFlagFunctions : 0),
                                             strict ? kMwmFuncResize | kMwmFuncMove : 0, 0, 0, 0};
    xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, window, motif, motif, 32, 5, hints.data());

    if (x_.windowManagerSupports("_NET_WM_STATE_FULLSCREEN")) {
        x_.changeState(window, kAdd, "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE");
    } else {
        // No window manager to ask: cover the screen and go on top ourselves.
        const std::uint32_t values[] = {
            0, 0, x_.screenWidth(), x_.screenHeight(), 0, XCB_STACK_MODE_ABOVE};
        xcb_configure_window(x_.get(), window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_BORDER_WIDTH |
                                 XCB_CONFIG_WINDOW_STACK_MODE,
                             values);
        xcb_map_window(x_.get(), window);
    }
    x_.sendToRoot(window, "_NET_ACTIVE_WINDOW", {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
}

void X11Lockdown::restore(xcb_window_t window, const SavedLook &saved) {
    const xcb_atom_t motif = x_.atom("_MOTIF_WM_HINTS");
    if (saved.motifHints)
        xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, window, motif, motif, 32, 5,
                            saved.motifHints->data());
    else
        xcb_delete_property(x_.get(), window, motif);
    if (!saved.fullscreen)
        x_.changeState(window, kRemove, "_NET_WM_STATE_FULLSCREEN");
    if (!saved.above)
        x_.changeState(window, kRemove, "_NET_WM_STATE_ABOVE");
    if (saved.maximizedVert || saved.maximizedHorz) {
        if (saved.maximizedVert && saved.maximizedHorz)
            x_.changeState(window, kAdd, "_NET_WM_STATE_MAXIMIZED_VERT",
                           "_NET_WM_STATE_MAXIMIZED_HORZ");
        else
            x_.changeState(window, kAdd,
                           saved.maximizedVert ? "_NET_WM_STATE_MAXIMIZED_VERT"
                                               : "_NET_WM_STATE_MAXIMIZED_HORZ");
    } else if (!saved.fullscreen) {
        const auto x = static_cast<std::uint32_t>(saved.x);
        const auto y = static_cast<std::uint32_t>(saved.y);
        if (x_.windowManagerSupports("_NET_MOVERESIZE_WINDOW")) {
            // Static gravity: the position is the client's own, whatever
            // frame the window manager puts around it.
            x_.sendToRoot(window, "_NET_MOVERESIZE_WINDOW",
                          {kStaticGravity | kMoveResizeAll | (kSourcePager << 12), x, y,
                           saved.width, saved.height});
        } else {
            const std::uint32_t values[] = {x, y, saved.width, saved.height};
            xcb_configure_window(x_.get(), window,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                     XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                 values);
        }
    }
}

void X11Lockdown::keepGrab() {
    if (!switches_.active || window_ == XCB_WINDOW_NONE) {
        releaseGrab();
        return;
    }
    // The grab is on the root window, which is always viewable: a grab on
    // the exam window ends the moment another client unmaps or iconifies
    // it, and a program waiting for that gap takes the keyboard. Taking the
    // grab again while holding it is harmless.
    const auto reply = xcbReply(
        xcb_grab_keyboard_reply(x_.get(),
                                xcb_grab_keyboard(x_.get(), 0, x_.root(), XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr));
    grabbed_ = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

void X11Lockdown::releaseGrab() {
    if (!grabbed_)
        return;
    xcb_ungrab_keyboard(x_.get(), XCB_CURRENT_TIME);
    x_.flush();
    grabbed_ = false;
}

void X11Lockdown::handleEvent(const xcb_generic_event_t &event) {
    switch (event.response_type & ~0x80) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
        handleKey(reinterpret_cast<const xcb_key_press_event_t &>(event));
        break;
    case XCB_MAPPING_NOTIFY:
        keys_.load(x_.get());
        break;
    case XCB_PROPERTY_NOTIFY: {
        const auto &notify = reinterpret_cast<const xcb_property_notify_event_t &>(event);
        if (notify.window == x_.root())
            guardDue_ = guardDue_ || notify.atom == x_.atom("_NET_ACTIVE_WINDOW") ||
                        notify.atom == x_.atom("_NET_CLIENT_LIST_STACKING") ||
                        notify.atom == x_.atom("_NET_SUPPORTING_WM_CHECK");
        else if (notify.window == window_)
            guardDue_ = guardDue_ || notify.atom == x_.atom("_NET_WM_STATE") ||
                        notify.atom == x_.atom("WM_STATE");
        break;
    }
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
    case XCB_DESTROY_NOTIFY:
    case XCB_REPARENT_NOTIFY:
        guardDue_ = true;
        break;
    default:
        break;
    }
}

void X11Lockdown::settle() {
    if (!guardDue_)
        return;
    guardDue_ = false;
    guard();
}

void X11Lockdown::handleKey(const xcb_key_press_event_t &event) {
    const bool press = (event.response_type & ~0x80) == XCB_KEY_PRESS;
    const KeyEvent key{lockKeyFromKeysym(keys_.baseKeysym(event.detail)),
                       (event.state & XCB_MOD_MASK_1) != 0,
                       (event.state & XCB_MOD_MASK_CONTROL) != 0};
    if (switches_.active && !gate_.pass(event.detail, press, key, switches_.strict))
        return;
    if (window_ == XCB_WINDOW_NONE)
        return;
    // Everything else goes on to the exam window's own client, which sees it
    // as if the keyboard were not grabbed. The exam window covers the
    // screen from its corner, so root coordinates are its own.
    xcb_key_press_event_t forwarded = event;
    forwarded.event = window_;
    forwarded.child = XCB_WINDOW_NONE;
    forwarded.event_x = event.root_x;
    forwarded.event_y = event.root_y;
    xcb_send_event(x_.get(), 0, window_, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&forwarded));
    x_.flush();
}

void X11Lockdown::tick() {
    keepGrab();
    guard();
}

void X11Lockdown::guard() {
    const xcb_window_t target = window_;
    if (!switches_.active || target == XCB_WINDOW_NONE)
        return;
    const bool strict = switches_.strict;
    const GuardLook look = reader_.read(target);
    const GuardView &view = look.view;

    const auto now = LockHealth::Clock::now();
    health_.observe(grabbed_ && lockHolds(view, strict), now);
    if (health_.lost(now))
        switches_.lost = true;

    GuardAction action = decideGuard(view, strict);
    // Only requests that rewrite the exam window's state can answer their
    // own echo; an activation and other programs' windows go at once.
    if ((action.restoreTarget || action.fullscreenTarget || action.raiseTarget) &&
        !pacer_.allow(now))
        action.restoreTarget = action.fullscreenTarget = action.raiseTarget = false;
    apply(action, target, look.windowManager);
    x_.flush();
}

void X11Lockdown::apply(const GuardAction &action, xcb_window_t target, bool windowManager) {
    for (const std::uint64_t window : action.iconify)
        x_.sendToRoot(static_cast<xcb_window_t>(window), "WM_CHANGE_STATE",
                      {kIconicState, 0, 0, 0, 0});
    // Unmapping another client's window needs no one's consent: a popup
    // disappears, and a managed window is withdrawn by its window manager.
    for (const std::uint64_t window : action.unmap)
        xcb_unmap_window(x_.get(), static_cast<xcb_window_t>(window));

    const std::uint32_t layer[] = {x_.atom("_NET_WM_STATE_FULLSCREEN"),
                                   x_.atom("_NET_WM_STATE_ABOVE")};
    if (action.restoreTarget) {
        if (windowManager && !x_.hasState(target, "_NET_WM_STATE_FULLSCREEN")) {
            // A withdrawn window states its wishes in its own property; the
            // window manager reads them when it takes the window in again.
            xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, target, x_.atom("_NET_WM_STATE"),
                                XCB_ATOM_ATOM, 32, 2, layer);
        }
        // Mapping an iconified window asks for it to be shown again.
        xcb_map_window(x_.get(), target);
    }
    if (windowManager) {
        if (action.fullscreenTarget || action.raiseTarget)
            x_.changeState(target, kAdd, "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE");
        if (action.raiseTarget)
            x_.sendToRoot(target, "_NET_RESTACK_WINDOW",
                          {kSourcePager, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE, 0, 0});
        if (action.activateTarget || action.restoreTarget)
            x_.sendToRoot(target, "_NET_ACTIVE_WINDOW", {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
        return;
    }
    // No window manager: the lockdown places the exam window itself.
    if (action.fullscreenTarget) {
        const std::uint32_t values[] = {0, 0, x_.screenWidth(), x_.screenHeight(), 0};
        xcb_configure_window(x_.get(), target,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_BORDER_WIDTH,
                             values);
    }
    if (action.raiseTarget) {
        const std::uint32_t values[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(x_.get(), target, XCB_CONFIG_WINDOW_STACK_MODE, values);
    }
    if (action.activateTarget || action.restoreTarget)
        xcb_set_input_focus(x_.get(), XCB_INPUT_FOCUS_PARENT, target, XCB_CURRENT_TIME);
}

} // namespace quorlan::native
