#pragma once

#include "lock/guard_decision.h"
#include "lock/key_gate.h"
#include "lock/lock_health.h"
#include "lock/lock_window_system.h"
#include "lock/lockdown_switches.h"
#include "lock/put_back_pacer.h"
#include "platform/linux/x11_guard_reader.h"
#include "platform/linux/x11_keys.h"
#include "platform/linux/xcb_connection.h"

#include <cstdint>
#include <optional>

namespace quorlan::native {

// The lockdown on an X11 desktop, run on the window thread that owns the
// connection: the exam window restyled full screen and above the others
// (EWMH states, Motif hints) and restored at exit; the keyboard actively
// grabbed on the root window, so that no window-manager shortcut fires and
// no change to the exam window can break the grab, with the keys a lockdown
// allows handed on to the exam window; the exam window put back whenever
// another client knocks it over, and without a window manager kept over the
// others by the lockdown itself; and, in a strict lockdown, the foreground
// guard over the active window and the real stacking order. A lockdown that
// cannot be put back is marked lost in the switches.
class X11Lockdown {
public:
    X11Lockdown(XcbConnection &x, LockdownSwitches &switches, std::int64_t ownProcess);

    bool exists(xcb_window_t window) { return x_.exists(window); }
    EnterAnswer enter(xcb_window_t window, bool save, bool strict);
    void exit(xcb_window_t window, const std::optional<SavedLook> &saved);
    // Events of the connection: grabbed keys, keyboard mapping changes, the
    // root window's active window and stacking, and changes to the exam
    // window. Those the guard must see are answered by settle().
    void handleEvent(const xcb_generic_event_t &event);
    // Runs the guard once for the events handled since the last call.
    void settle();
    // The periodic check: the grab taken (or dropped) as the switches say,
    // and the guard.
    void tick();
    // A grab the lockdown wants but could not take yet (the window was being
    // remapped, another client held the keyboard) is tried again soon.
    bool grabPending() const { return switches_.active && window_ != XCB_WINDOW_NONE && !grabbed_; }

private:
    std::optional<SavedLook> saveLook(xcb_window_t window);
    void restyle(xcb_window_t window, bool strict);
    void restore(xcb_window_t window, const SavedLook &saved);
    void keepGrab();
    void releaseGrab();
    void handleKey(const xcb_key_press_event_t &event);
    void guard();
    void apply(const GuardAction &action, xcb_window_t target, bool windowManager);

    XcbConnection &x_;
    LockdownSwitches &switches_;
    std::int64_t ownProcess_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    bool grabbed_ = false;
    bool guardDue_ = false;
    KeyboardMap keys_;
    KeyGate gate_;
    LockHealth health_;
    PutBackPacer pacer_;
    X11GuardReader reader_;
};

} // namespace quorlan::native
