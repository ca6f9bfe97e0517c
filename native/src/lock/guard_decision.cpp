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

bool isForeign(const GuardWindow &window) {
    return !window.own && !isShellWindowType(window.type);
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
    if (!strict || !view.targetExists)
        return action;
    for (const GuardWindow &window : view.above) {
        if (isForeign(window))
            action.iconify.push_back(window.id);
    }
    if (view.front && isForeign(*view.front) &&
        std::find(action.iconify.begin(), action.iconify.end(), view.front->id) ==
            action.iconify.end())
        action.iconify.push_back(view.front->id);
    action.restoreTarget = view.targetIconic;
    action.raiseTarget = view.targetIconic || !view.targetAbove;
    action.activateTarget = !view.front || !view.front->own;
    return action;
}

} // namespace quorlan::native
