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
    // Belongs to this process, directly or through the window at the top of
    // its owner chain.
    bool own = false;
    WindowType type = WindowType::kNormal;
};

// The desktop at one guard tick: the exam window, the window in front (the
// active one) and the windows stacked above the exam window.
struct GuardView {
    bool targetExists = false;
    bool targetIconic = false;
    // The exam window is already kept above normal windows.
    bool targetAbove = false;
    std::optional<GuardWindow> front;
    std::vector<GuardWindow> above;
};

// What one tick does: windows to iconify, then the exam window restored,
// raised above the others, and made active.
struct GuardAction {
    std::vector<std::uint64_t> iconify;
    bool restoreTarget = false;
    bool raiseTarget = false;
    bool activateTarget = false;

    bool operator==(const GuardAction &) const = default;
};

// The foreground guard of a strict lockdown. Another program's window in
// front is iconified and the exam window made active again; a shell window in
// front (or none) is left alone but the exam window still comes back; with
// one of this process's windows in front (a dialog, or the exam window
// itself) nothing is activated. Other programs' windows stacked over the exam
// window are iconified whatever is in front. The exam window is restored when
// iconified and raised when it is not kept above. A desktop that already
// holds is left untouched, so that the guard's own changes settle.
GuardAction decideGuard(const GuardView &view, bool strict);

} // namespace quorlan::native
