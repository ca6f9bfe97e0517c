#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quorlan::native {

// What the desktop says a window is. Shell windows (docks, desktops,
// notifications, menus, tooltips) are never pushed back and never count as a
// program's window.
enum class WindowType {
    kNormal,
    kDialog,
    kUtility,
    kToolbar,
    kSplash,
    kDock,
    kDesktop,
    kNotification,
    kMenu,
    kPopupMenu,
    kDropdownMenu,
    kTooltip,
    kCombo,
    kDnd,
};

// The type named by an EWMH window type atom ("_NET_WM_WINDOW_TYPE_DOCK");
// unknown names are normal windows.
WindowType windowTypeFromName(std::string_view atomName);
bool isShellWindowType(WindowType type);

// One window as the foreground guard sees it.
struct GuardWindow {
    std::uint64_t id = 0;
    // Created by this process, as the X server itself records it: nothing a
    // window says about itself (a process id, an owner) makes it ours.
    bool own = false;
    WindowType type = WindowType::kNormal;
    // The window manager manages it; a popup (override-redirect) window, or
    // any window while no window manager runs, is not.
    bool managed = true;
    // Names one of this process's windows as its owner (WM_TRANSIENT_FOR):
    // the window manager keeps such a window over the exam window and
    // iconifies the pair together, so iconifying it cannot push it back.
    bool claimsOwnOwner = false;
};

// The desktop at one look: the exam window's own state, the window in front
// (the active one) and the windows stacked above the exam window in the X
// server's real stacking order, popups included.
struct GuardView {
    bool targetExists = false;
    // Mapped (shown or iconified); false when another client withdrew it.
    bool targetMapped = true;
    bool targetIconic = false;
    // Covers its monitor in the full-screen state.
    bool targetFullscreen = true;
    // The exam window is already kept above normal windows.
    bool targetAbove = false;
    std::optional<GuardWindow> front{};
    std::vector<GuardWindow> above{};
};

// What one look does: windows to iconify and windows to unmap, then the exam
// window mapped again (or restored), made full screen, raised above the
// others, and made active.
struct GuardAction {
    std::vector<std::uint64_t> iconify{};
    std::vector<std::uint64_t> unmap{};
    bool restoreTarget = false;
    bool fullscreenTarget = false;
    bool raiseTarget = false;
    bool activateTarget = false;

    bool operator==(const GuardAction &) const = default;
};

// The lockdown's hold on the desktop. In every lockdown the exam window is
// put back when another program knocks it over: mapped again when withdrawn,
// restored when iconified, full screen again and raised when it is not kept
// above. A strict lockdown adds the foreground guard: another program's
// window in front is pushed back and the exam window made active again; a
// shell window in front (or none) is left alone but the exam window still
// comes back; with one of this process's windows in front (a dialog, or the
// exam window itself) nothing is activated. Every other program's window
// stacked over the exam window is pushed back whatever its kind: a managed
// one is iconified, a popup or one that claims the exam as its owner is
// unmapped, and over a shell window the exam window is raised. A desktop
// that already holds is left untouched, so that the lockdown's own changes
// settle.
GuardAction decideGuard(const GuardView &view, bool strict);

// Whether the exam window holds the desktop as the lockdown wants it (the
// keyboard aside): shown, full screen, kept above and, in a strict
// lockdown, under no other program's window.
bool lockHolds(const GuardView &view, bool strict);

} // namespace quorlan::native
