// Another program's ways out of a strict lockdown, one row each: a second X
// client (x_intruder, a process of its own) makes the attempt, and the X
// server's stacking order, focus and grab state show that the exam window is
// back on top, full screen and holding the keyboard within a bound, while
// the heartbeat tells the truth.
#include "intruder.h"
#include "x11_lockdown_fixture.h"

#include <X11/keysym.h>
#include <ostream>
#include <string>
#include <vector>

namespace quorlan::native::test {
namespace {

using namespace std::chrono_literals;

// The exam window is back well within this; a lockdown that cannot come
// back counts as lost only later (LockHealth::kRestoreLimit).
constexpr auto kRestoreBound = 1500ms;

struct Escape {
    const char *name;
    // The attempt; "{exam}" stands for the exam window, "{pid}" for the
    // exam's process.
    std::vector<std::string> attempt;
    bool killWindowManager = false;
};

const Escape kEscapes[] = {
    // Mended: a popup is in no window manager's list.
    {"PopupCoveringTheScreen", {"popup"}},
    // Mended: naming the exam window as owner passed for the exam's dialog.
    {"WindowClaimingTheExamAsOwner", {"transient", "{exam}"}},
    // Mended: a copied _NET_WM_PID passed for the exam's process.
    {"FullScreenWindowWithAForgedProcess", {"forge", "{pid}"}},
    // Mended: the grab ended with the exam window's iconify.
    {"IconifyTheExamAndGrabTheKeyboard", {"iconify-grab", "{exam}"}},
    // Mended: an unmapped exam window stayed unmapped and unlocked.
    {"UnmapTheExam", {"unmap", "{exam}"}},
    // Mended: a removed full-screen state stayed removed.
    {"TakeAwayFullScreen", {"unfullscreen", "{exam}"}},
    // Mended: without a window manager nothing kept the exam on top.
    {"KillTheWindowManagerThenShowAWindow", {"window"}, true},
};

void PrintTo(const Escape &escape, std::ostream *out) {
    *out << escape.name;
}

class X11EscapeTest : public X11LockdownTest, public ::testing::WithParamInterface<Escape> {
protected:
    std::vector<std::string> attempt(Window exam) const {
        std::vector<std::string> arguments;
        for (const std::string &argument : GetParam().attempt) {
            if (argument == "{exam}")
                arguments.push_back(std::to_string(exam));
            else if (argument == "{pid}")
                arguments.push_back(std::to_string(getpid()));
            else
                arguments.push_back(argument);
        }
        return arguments;
    }

    // The lockdown as the X server shows it: the exam window shown, full
    // screen and in front, nothing of the other program's over it, and the
    // keyboard held.
    bool holds(Window exam, Window other, bool windowManager) {
        const bool placed = windowManager
                                ? coversScreen(exam) && desktop->activeWindow() == exam
                                : coversScreenAlone(exam) && desktop->inputFocus() == exam;
        return desktop->isViewable(exam) && placed &&
               (other == 0 || !desktop->stackedOver(other, exam)) && !desktop->keyboardIsFree();
    }

    // A key typed now reaches the exam window through the lockdown's grab,
    // not the other program.
    bool keysReachTheExam() {
        desktop->takeSentKeys();
        desktop->pressKeys({XK_a});
        desktop->releaseKeys({XK_a});
        bool pressed = false;
        return desktop->waitUntil([&] {
            for (const auto &key : desktop->takeSentKeys())
                pressed = pressed || (key.press && key.keysym == XK_a);
            return pressed;
        });
    }
};

TEST_P(X11EscapeTest, TheLockdownHolds) {
    const Window exam = examWindow();
    service->enter(true);
    ASSERT_TRUE(desktop->waitUntil([&] { return holds(exam, 0, true); }));
    const bool windowManager = !GetParam().killWindowManager;
    if (!windowManager)
        desktop->killWindowManager();

    const Intruder intruder(attempt(exam));
    ASSERT_FALSE(intruder.answer().empty()) << "the other program made its attempt";
    EXPECT_NE(intruder.answer(), "grabbed") << "the keyboard was never free to take";
    const Window other = intruder.window();
    EXPECT_TRUE(
        desktop->waitUntil([&] { return holds(exam, other, windowManager); }, kRestoreBound))
        << "viewable " << desktop->isViewable(exam) << ", full screen " << coversScreenAlone(exam)
        << ", active " << (desktop->activeWindow() == exam) << ", other over it "
        << (other != 0 && desktop->stackedOver(other, exam)) << ", keyboard free "
        << desktop->keyboardIsFree();
    EXPECT_TRUE(keysReachTheExam());
    EXPECT_TRUE(service->heartbeat()) << "the lockdown holds and says so";

    if (!windowManager) {
        // A window manager that comes back takes the exam in full screen.
        desktop->startWindowManager();
        EXPECT_TRUE(desktop->waitUntil([&] { return holds(exam, other, true); }));
        EXPECT_TRUE(service->heartbeat());
    }
}

INSTANTIATE_TEST_SUITE_P(WaysOut, X11EscapeTest, ::testing::ValuesIn(kEscapes),
                         [](const ::testing::TestParamInfo<Escape> &info) {
                             return std::string(info.param.name);
                         });

// Mended: a lockdown that could not be put back still answered "locked".
TEST_F(X11LockdownTest, ALockdownThatCannotBeRestoredIsReportedAsLost) {
    const Window exam = examWindow();
    service->enter(true);
    ASSERT_TRUE(desktop->waitUntil([&] { return coversScreen(exam); }));
    ASSERT_TRUE(service->heartbeat());

    const Intruder intruder({"destroy", std::to_string(exam)});
    EXPECT_EQ(intruder.answer(), "done");
    EXPECT_TRUE(desktop->waitUntil([&] { return !service->heartbeat(); }))
        << "the heartbeat answers lost";
    EXPECT_FALSE(state.locked());
    EXPECT_TRUE(desktop->waitUntil([&] { return desktop->keyboardIsFree(); }))
        << "a lost lockdown lets the keyboard go";
}

} // namespace
} // namespace quorlan::native::test
