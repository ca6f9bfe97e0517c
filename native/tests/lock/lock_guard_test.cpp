// The foreground guard's decisions over a model of the desktop.
#include "lock/guard_decision.h"

#include <gtest/gtest.h>

namespace quorlan::native {
namespace {

constexpr std::uint64_t kExam = 10;
// The values are the window's id, whether it belongs to the app itself, and its type. Two flags
// may follow: whether a window manager manages it, taken as true when left out, and whether it
// names the exam window as its owner, taken as false.
const GuardWindow kExamWindow{kExam, true, WindowType::kNormal};
const GuardWindow kOwnDialog{11, true, WindowType::kDialog};
const GuardWindow kEditor{20, false, WindowType::kNormal};
const GuardWindow kChat{21, false, WindowType::kNormal};
const GuardWindow kPanel{30, false, WindowType::kDock};
const GuardWindow kDesktop{31, false, WindowType::kDesktop};
const GuardWindow kNotification{32, false, WindowType::kNotification};
// Another program's popup (override-redirect): no window manager manages it.
const GuardWindow kPopup{40, false, WindowType::kNormal, false};
// A popup that calls itself a notification to pass for the shell's.
const GuardWindow kPopupPosingAsShell{41, false, WindowType::kNotification, false};
// Another program's window that names the exam window as its owner.
const GuardWindow kFakeDialog{42, false, WindowType::kDialog, true, true};
// Without a window manager nothing is managed.
const GuardWindow kUnmanagedEditor{43, false, WindowType::kNormal, false};
// Menu types count as shell windows, and a shell window over the exam makes the exam go above it.
// This one belongs to the app, which has to win over its type, so that the app's own menus stay
// usable.
const GuardWindow kOwnPopup{12, true, WindowType::kPopupMenu, false};

// One desktop as the guard sees it, with the two separate answers expected for it: what to do, and
// whether the lockdown holds. They can differ. With another program in front but nothing over the
// exam, there is work to do and the lockdown still holds.
struct GuardRow {
    const char *label;
    GuardView view;
    bool strict;
    GuardAction action;
    bool holds;
};

// A desktop where the exam window exists and is kept above. The mapped, iconic and full-screen
// flags stay at the defaults of GuardView, which stand for a healthy window: with the exam in
// front, such a view asks for no action.
GuardView settled(std::optional<GuardWindow> front, std::vector<GuardWindow> above = {}) {
    return GuardView{.targetExists = true,
                     .targetAbove = true,
                     .front = std::move(front),
                     .above = std::move(above)};
}

// Takes a copy of a view and overwrites the four state flags of the exam window, leaving the front
// window and the stack as they were. The four booleans are easy to swap: true, true, true, true
// means iconified, while true, false, true, false means that just the above state was lost.
GuardView knocked(GuardView view, bool mapped, bool iconic, bool fullscreen, bool above) {
    view.targetMapped = mapped;
    view.targetIconic = iconic;
    view.targetFullscreen = fullscreen;
    view.targetAbove = above;
    return view;
}

const GuardAction kNothing{};
const GuardAction kActivate{.activateTarget = true};

// In strict mode another program's managed window is iconified, while one that is unmanaged or
// claims the exam as owner is unmapped. Own windows are left alone, and panels or the desktop in
// front are kept. The normal rows ask for repairs to the exam window itself and ignore the editor
// in front. The table copies the windows and actions above, and objects in one source file are
// initialised from top to bottom, so those must stay defined before it.
const GuardRow kGuardRows[] = {
    {"normal lockdown: no guard", settled(kEditor), false, kNothing, true},
    {"exam window gone", GuardView{.front = kEditor, .above = {kChat}}, true, kNothing, false},
    {"exam window active and above: nothing to do", settled(kExamWindow), true, kNothing, true},
    {"own dialog in front: left alone", settled(kOwnDialog), true, kNothing, true},
    {"other program in front: iconified, exam back",
     settled(kEditor),
     true,
     {.iconify = {kEditor.id}, .activateTarget = true},
     true},
    {"nothing active: exam activated", settled(std::nullopt), true, kActivate, true},
    {"panel in front: kept, exam activated", settled(kPanel), true, kActivate, true},
    {"desktop in front: kept, exam activated", settled(kDesktop), true, kActivate, true},
    {"exam iconified behind another program",
     knocked(settled(kEditor), true, true, true, true),
     true,
     {.iconify = {kEditor.id}, .restoreTarget = true, .raiseTarget = true, .activateTarget = true},
     false},
    {"exam iconified behind its own dialog",
     knocked(settled(kOwnDialog), true, true, true, true),
     true,
     {.restoreTarget = true, .raiseTarget = true},
     false},
    {"exam lost its above state",
     knocked(settled(kExamWindow), true, false, true, false),
     true,
     {.raiseTarget = true},
     false},
    {"managed windows over the exam: others iconified, own kept",
     settled(kExamWindow, {kChat, kOwnDialog, kEditor}),
     true,
     {.iconify = {kChat.id, kEditor.id}},
     false},
    {"front also stacked above: iconified once",
     settled(kChat, {kChat}),
     true,
     {.iconify = {kChat.id}, .activateTarget = true},
     false},
    // Mended: a popup is in no window manager's list, so it stayed over the
    // exam for as long as it liked.
    {"another program's popup over the exam: unmapped",
     settled(kExamWindow, {kPopup}),
     true,
     {.unmap = {kPopup.id}},
     false},
    {"a popup posing as a notification: unmapped all the same",
     settled(kExamWindow, {kPopupPosingAsShell}),
     true,
     {.unmap = {kPopupPosingAsShell.id}},
     false},
    {"own popup over the exam: kept", settled(kExamWindow, {kOwnPopup}), true, kNothing, true},
    {"a shell window over the exam: the exam goes over it",
     settled(kExamWindow, {kNotification}),
     true,
     {.raiseTarget = true},
     false},
    // Mended: naming the exam window as owner made another program's window
    // pass for the exam's own dialog.
    {"another program's window claiming the exam as owner: unmapped",
     settled(kFakeDialog, {kFakeDialog}),
     true,
     {.unmap = {kFakeDialog.id}, .activateTarget = true},
     false},
    // Mended: an unmapped exam window stayed unmapped.
    {"exam withdrawn by another client: mapped again",
     knocked(settled(kEditor), false, false, false, false),
     false,
     {.restoreTarget = true, .fullscreenTarget = true, .raiseTarget = true},
     false},
    // Mended: a removed full-screen state stayed removed.
    {"exam out of full screen: full screen again",
     knocked(settled(kExamWindow), true, false, false, true),
     true,
     {.fullscreenTarget = true},
     false},
    {"normal lockdown out of full screen: full screen again",
     knocked(settled(kEditor), true, false, false, true),
     false,
     {.fullscreenTarget = true},
     false},
    // Mended: without a window manager nothing kept the exam on top.
    {"no window manager: another window over the exam unmapped, exam focused",
     knocked(settled(kUnmanagedEditor, {kUnmanagedEditor}), true, false, true, false),
     true,
     {.unmap = {kUnmanagedEditor.id}, .raiseTarget = true, .activateTarget = true},
     false},
};

TEST(ForegroundGuard, Decisions) {
    for (const GuardRow &row : kGuardRows) {
        SCOPED_TRACE(row.label);
        // The action is compared and not carried out, so the view is unchanged when lockHolds
        // looks at it below.
        const GuardAction action = decideGuard(row.view, row.strict);
        // Vectors compare in order and with duplicates. For the stack chat, own dialog, editor the
        // result must be chat then editor, and a chat window that is both in front and in the
        // stack must appear once.
        EXPECT_EQ(action.iconify, row.action.iconify);
        EXPECT_EQ(action.unmap, row.action.unmap);
        EXPECT_EQ(action.restoreTarget, row.action.restoreTarget);
        EXPECT_EQ(action.fullscreenTarget, row.action.fullscreenTarget);
        EXPECT_EQ(action.raiseTarget, row.action.raiseTarget);
        EXPECT_EQ(action.activateTarget, row.action.activateTarget);
        // Judges the state before any repair. An exam out of full screen therefore does not hold,
        // even though the action just decided would bring it back.
        EXPECT_EQ(lockHolds(row.view, row.strict), row.holds);
    }
}

// Each row checks two steps: the atom name gives a type, and the type tells whether the window
// counts as part of the shell. Menus and tooltips do, dialogs and utility windows do not. The KDE
// name stands for one without a type of its own: it falls back to normal, so such a window gets no
// shell treatment.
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
