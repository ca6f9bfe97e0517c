// The foreground guard's decisions over a model of the desktop.
#include "lock/guard_decision.h"

#include <gtest/gtest.h>

namespace quorlan::native {
namespace {

constexpr std::uint64_t kExam = 10;
const GuardWindow kExamWindow{kExam, true, WindowType::kNormal};
const GuardWindow kOwnDialog{11, true, WindowType::kDialog};
const GuardWindow kEditor{20, false, WindowType::kNormal};
const GuardWindow kChat{21, false, WindowType::kNormal};
const GuardWindow kPanel{30, false, WindowType::kDock};
const GuardWindow kDesktop{31, false, WindowType::kDesktop};
const GuardWindow kNotification{32, false, WindowType::kNotification};

struct GuardRow {
    const char *label;
    GuardView view;
    bool strict;
    GuardAction action;
};

GuardView settled(std::optional<GuardWindow> front) {
    return GuardView{true, false, true, std::move(front), {}};
}

const GuardRow kGuardRows[] = {
    {"normal lockdown: no guard", settled(kEditor), false, {}},
    {"exam window gone", GuardView{false, false, false, kEditor, {kChat}}, true, {}},
    {"exam window active and above: nothing to do", settled(kExamWindow), true, {}},
    {"own dialog in front: left alone", settled(kOwnDialog), true, {}},
    {"other program in front: iconified, exam back",
     settled(kEditor),
     true,
     {{kEditor.id}, false, false, true}},
    {"nothing active: exam activated", settled(std::nullopt), true, {{}, false, false, true}},
    {"panel in front: kept, exam activated", settled(kPanel), true, {{}, false, false, true}},
    {"desktop in front: kept, exam activated", settled(kDesktop), true, {{}, false, false, true}},
    {"exam iconified behind another program",
     GuardView{true, true, true, kEditor, {}},
     true,
     {{kEditor.id}, true, true, true}},
    {"exam iconified behind its own dialog",
     GuardView{true, true, true, kOwnDialog, {}},
     true,
     {{}, true, true, false}},
    {"exam lost its above state",
     GuardView{true, false, false, kExamWindow, {}},
     true,
     {{}, false, true, false}},
    {"windows stacked over the exam: others iconified, shell and own kept",
     GuardView{true, false, true, kExamWindow, {kChat, kNotification, kOwnDialog, kEditor}},
     true,
     {{kChat.id, kEditor.id}, false, false, false}},
    {"front also stacked above: iconified once",
     GuardView{true, false, true, kChat, {kChat}},
     true,
     {{kChat.id}, false, false, true}},
};

TEST(ForegroundGuard, Decisions) {
    for (const GuardRow &row : kGuardRows) {
        SCOPED_TRACE(row.label);
        const GuardAction action = decideGuard(row.view, row.strict);
        EXPECT_EQ(action.iconify, row.action.iconify);
        EXPECT_EQ(action.restoreTarget, row.action.restoreTarget);
        EXPECT_EQ(action.raiseTarget, row.action.raiseTarget);
        EXPECT_EQ(action.activateTarget, row.action.activateTarget);
    }
}

TEST(ForegroundGuard, WindowTypesFromAtomNames) {
    const struct {
        const char *name;
        WindowType type;
        bool shell;
    } rows[] = {
        {"_NET_WM_WINDOW_TYPE_NORMAL", WindowType::kNormal, false},
        {"_NET_WM_WINDOW_TYPE_DIALOG", WindowType::kDialog, false},
        {"_NET_WM_WINDOW_TYPE_UTILITY", WindowType::kUtility, false},
        {"_NET_WM_WINDOW_TYPE_DOCK", WindowType::kDock, true},
        {"_NET_WM_WINDOW_TYPE_DESKTOP", WindowType::kDesktop, true},
        {"_NET_WM_WINDOW_TYPE_NOTIFICATION", WindowType::kNotification, true},
        {"_NET_WM_WINDOW_TYPE_POPUP_MENU", WindowType::kPopupMenu, true},
        {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", WindowType::kDropdownMenu, true},
        {"_NET_WM_WINDOW_TYPE_MENU", WindowType::kMenu, true},
        {"_NET_WM_WINDOW_TYPE_TOOLTIP", WindowType::kTooltip, true},
        {"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", WindowType::kNormal, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(windowTypeFromName(row.name), row.type);
        EXPECT_EQ(isShellWindowType(row.type), row.shell);
    }
}

} // namespace
} // namespace quorlan::native
