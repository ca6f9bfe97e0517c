/*
 * Turns one look at the desktop into the window operations that would put the exam window back,
 * and separately judges whether that look already satisfies the lockdown. Both answers depend only
 * on the view and the strict flag: decideGuard fills in a GuardAction and carries out nothing
 * itself. Without strict only the target's own state counts; with it, the windows above and in
 * front are sorted by type, management and claimed owner.
 */
#include "lock/guard_decision.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quorlan::native {
namespace {

constexpr std::array<std::pair<std::string_view, WindowType>, 14> kTypeNames{{
    {"_NET_WM_WINDOW_TYPE_NORMAL", WindowType::kNormal},
    {"_NET_WM_WINDOW_TYPE_DIALOG", WindowType::kDialog},
    {"_NET_WM_WINDOW_TYPE_UTILITY", WindowType::kUtility},
    {"_NET_WM_WINDOW_TYPE_TOOLBAR", WindowType::kToolbar},
    {"_NET_WM_WINDOW_TYPE_SPLASH", WindowType::kSplash},
    {"_NET_WM_WINDOW_TYPE_DOCK", WindowType::kDock},
    {"_NET_WM_WINDOW_TYPE_DESKTOP", WindowType::kDesktop},
    {"_NET_WM_WINDOW_TYPE_NOTIFICATION", WindowType::kNotification},
    {"_NET_WM_WINDOW_TYPE_MENU", WindowType::kMenu},
    {"_NET_WM_WINDOW_TYPE_POPUP_MENU", WindowType::kPopupMenu},
    {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", WindowType::kDropdownMenu},
    {"_NET_WM_WINDOW_TYPE_TOOLTIP", WindowType::kTooltip},
    {"_NET_WM_WINDOW_TYPE_COMBO", WindowType::kCombo},
    {"_NET_WM_WINDOW_TYPE_DND", WindowType::kDnd},
}};

// Used for the front window. A managed dock in front is not foreign, but an unmanaged window, or
// one claiming ours as its owner, is foreign whatever type it declares.
bool isForeign(const GuardWindow &window) {
    return !window.own &&
           (!window.managed || window.claimsOwnOwner || !isShellWindowType(window.type));
}

} // namespace

WindowType windowTypeFromName(std::string_view atomName) {
    for (const auto &[name, type] : kTypeNames) {
        if (name == atomName)
            return type;
    }
    return WindowType::kNormal;
}

bool isShellWindowType(WindowType type) {
    switch (type) {
    case WindowType::kDock:
    case WindowType::kDesktop:
    case WindowType::kNotification:
    case WindowType::kMenu:
    case WindowType::kPopupMenu:
    case WindowType::kDropdownMenu:
    case WindowType::kTooltip:
    case WindowType::kCombo:
    case WindowType::kDnd:
        return true;
    default:
        return false;
    }
}

GuardAction decideGuard(const GuardView &view, bool strict) {
    GuardAction action;
    if (!view.targetExists)
        return action;
    action.restoreTarget = view.targetIconic || !view.targetMapped;
    action.fullscreenTarget = !view.targetFullscreen;
    // A window that needs restoring is raised as well, even when targetAbove is still set.
    action.raiseTarget = action.restoreTarget || !view.targetAbove;
    if (!strict)
        return action;

    const auto pushBack = [&action](const GuardWindow &window) {
        // The search keeps each id once per list, because the front window can also appear among
        // those above.
        auto &list = !window.managed || window.claimsOwnOwner ? action.unmap : action.iconify;
        if (std::find(list.begin(), list.end(), window.id) == list.end())
            list.push_back(window.id);
    };
    for (const GuardWindow &window : view.above) {
        if (window.own)
            continue;
        // A dock or a notification cannot be iconified; the exam window goes
        // over it instead. A popup is unmapped whatever it calls itself.
        if (window.managed && !window.claimsOwnOwner && isShellWindowType(window.type))
            action.raiseTarget = true;
        else
            pushBack(window);
    }
    if (view.front && isForeign(*view.front))
        pushBack(*view.front);
    action.activateTarget = !view.front || !view.front->own;
    return action;
}

bool lockHolds(const GuardView &view, bool strict) {
    if (!view.targetExists || !view.targetMapped || view.targetIconic || !view.targetFullscreen ||
        !view.targetAbove)
        return false;
    // Shell windows count here: a foreign dock above the target means a strict lock does not hold,
    // although decideGuard answers it with a raise instead of pushing it back.
    return !strict || std::none_of(view.above.begin(), view.above.end(),
                                   [](const GuardWindow &window) { return !window.own; });
}

} // namespace quorlan::native
