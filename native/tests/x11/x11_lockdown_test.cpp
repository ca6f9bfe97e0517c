// The lockdown on a real X11 desktop: Xvfb with openbox, started by each
// test. Waits are bounded polls of the desktop's state; the heartbeat's
// clock is faked.
#include "intruder.h"
#include "platform/linux/linux_precheck_probe.h"
#include "x11_lockdown_fixture.h"

#include <X11/keysym.h>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorlan::native::test {
namespace {

using namespace std::chrono_literals;

TEST_F(X11LockdownTest, InitRefusesWhatIsNotAWindow) {
    EXPECT_EQ(service->init(0x7ffff0, "0.3.2"), LockService::InitRefusal::kNotAWindow);
    EXPECT_FALSE(state.appVersion());
}

TEST_F(X11LockdownTest, LockCoversTheScreenAboveOthersAndExitRestores) {
    const Window exam = examWindow();
    const LockService::Entry entry = service->enter(false);
    EXPECT_EQ(entry.outcome, LockService::Entry::Outcome::kLocked);
    EXPECT_FALSE(entry.note) << *entry.note;
    EXPECT_TRUE(desktop->waitUntil([&] { return coversScreen(exam); }));
    EXPECT_TRUE(desktop->hasProperty(exam, "_MOTIF_WM_HINTS"));
    EXPECT_TRUE(desktop->waitUntil([&] { return !desktop->keyboardIsFree(); }))
        << "the lockdown holds the keyboard";
    EXPECT_TRUE(sleep.held);

    service->exit();
    EXPECT_TRUE(desktop->waitUntil([&] { return restored(exam); }));
    EXPECT_TRUE(desktop->keyboardIsFree()) << "exit gives the keyboard back";
    EXPECT_FALSE(sleep.held);
}

TEST_F(X11LockdownTest, GuardPushesBackAnotherProgramThatComesToTheFront) {
    const Window exam = examWindow();
    // Made before the lockdown, so that the only way in front is the
    // activation below (a window mapped during it races the guard).
    const Intruder chat({"window"});
    const Window other = chat.window();
    ASSERT_NE(other, 0u) << chat.answer();
    service->enter(true);
    ASSERT_TRUE(
        desktop->waitUntil([&] { return coversScreen(exam) && desktop->activeWindow() == exam; }));

    // openbox now and then drops an activation that comes while it settles
    // the lockdown's own changes, so the request is repeated for as long as
    // the other window is neither in front nor pushed back.
    EXPECT_TRUE(desktop->waitUntil([&] {
        const bool pushedBack = desktop->isIconic(other);
        if (!pushedBack && desktop->activeWindow() == exam)
            desktop->activate(other);
        return pushedBack && desktop->activeWindow() == exam;
    })) << "the other window is iconified and the exam window active again";
    EXPECT_TRUE(coversScreen(exam));
}

TEST_F(X11LockdownTest, NormalLockdownLeavesOtherWindowsAlone) {
    const Window exam = examWindow();
    service->enter(false);
    ASSERT_TRUE(desktop->waitUntil([&] { return coversScreen(exam); }));
    const Window other = desktop->createWindow("Editor", kOtherProgram, 0, 0, 300, 200);
    EXPECT_FALSE(desktop->isIconic(other));
}

TEST_F(X11LockdownTest, AltTabAndAltEscNeverReachTheWindowManager) {
    const Window exam = examWindow();
    const Window other = desktop->createWindow("Editor", kOtherProgram, 0, 0, 300, 200);
    // Without a lockdown openbox hears its Alt bindings: Alt+Esc sends the
    // active window to the bottom and takes the focus from it.
    desktop->activate(other);
    ASSERT_TRUE(desktop->waitUntil([&] { return desktop->activeWindow() == other; }));
    desktop->pressKeys({XK_Alt_L, XK_Escape});
    desktop->releaseKeys({XK_Escape, XK_Alt_L});
    ASSERT_TRUE(desktop->waitUntil([&] { return desktop->activeWindow() != other; }));

    service->enter(false);
    ASSERT_TRUE(
        desktop->waitUntil([&] { return coversScreen(exam) && desktop->activeWindow() == exam; }));
    ASSERT_TRUE(desktop->waitUntil([&] { return !desktop->keyboardIsFree(); }));
    desktop->takeSentKeys();

    desktop->pressKeys({XK_Alt_L, XK_Tab});
    desktop->releaseKeys({XK_Tab});
    desktop->pressKeys({XK_Escape});
    desktop->releaseKeys({XK_Escape, XK_Alt_L});
    desktop->pressKeys({XK_a});
    desktop->releaseKeys({XK_a});
    // Keys reach the grab in order, so once the letter arrived every key
    // before it has been judged.
    std::vector<XDesktop::SentKey> sent;
    ASSERT_TRUE(desktop->waitUntil([&] {
        for (const auto &key : desktop->takeSentKeys())
            sent.push_back(key);
        return !sent.empty() && sent.back().keysym == XK_a && !sent.back().press;
    }));
    std::vector<std::pair<bool, unsigned long>> seen;
    for (const auto &key : sent)
        seen.emplace_back(key.press, key.keysym);
    EXPECT_EQ(seen, (std::vector<std::pair<bool, unsigned long>>{
                        {true, XK_Alt_L}, {false, XK_Alt_L}, {true, XK_a}, {false, XK_a}}))
        << "Tab and Esc with Alt are swallowed, down and up; the rest reaches the exam window";
    EXPECT_EQ(desktop->activeWindow(), exam);
    EXPECT_FALSE(desktop->isIconic(other));
}

// Mended: with Alt let go first, Tab's release reached the exam window
// without its press.
TEST_F(X11LockdownTest, AltLetGoBeforeTabStillSwallowsTabsRelease) {
    examWindow();
    service->enter(false);
    ASSERT_TRUE(desktop->waitUntil([&] { return !desktop->keyboardIsFree(); }));
    desktop->takeSentKeys();
    desktop->pressKeys({XK_Alt_L, XK_Tab});
    desktop->releaseKeys({XK_Alt_L, XK_Tab});
    desktop->pressKeys({XK_a});
    desktop->releaseKeys({XK_a});
    std::vector<std::pair<bool, unsigned long>> seen;
    ASSERT_TRUE(desktop->waitUntil([&] {
        for (const auto &key : desktop->takeSentKeys())
            seen.emplace_back(key.press, key.keysym);
        return !seen.empty() && seen.back() == std::pair<bool, unsigned long>{false, XK_a};
    }));
    EXPECT_EQ(seen, (std::vector<std::pair<bool, unsigned long>>{
                        {true, XK_Alt_L}, {false, XK_Alt_L}, {true, XK_a}, {false, XK_a}}));
}

TEST_F(X11LockdownTest, StrictLockdownAlsoSwallowsAltSpaceAndPrint) {
    examWindow();
    service->enter(true);
    ASSERT_TRUE(desktop->waitUntil([&] { return !desktop->keyboardIsFree(); }));
    desktop->takeSentKeys();
    desktop->pressKeys({XK_Alt_L, XK_space});
    desktop->releaseKeys({XK_space, XK_Alt_L});
    desktop->pressKeys({XK_Print, XK_b});
    desktop->releaseKeys({XK_Print, XK_b});
    std::vector<unsigned long> sent;
    ASSERT_TRUE(desktop->waitUntil([&] {
        for (const auto &key : desktop->takeSentKeys())
            sent.push_back(key.keysym);
        return std::count(sent.begin(), sent.end(), XK_b) == 2;
    }));
    EXPECT_EQ(std::count(sent.begin(), sent.end(), XK_space), 0);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), XK_Print), 0);
}

TEST_F(X11LockdownTest, StoppedHeartbeatReleasesTheLockdown) {
    const Window exam = examWindow();
    service->enter(true);
    ASSERT_TRUE(desktop->waitUntil([&] { return coversScreen(exam); }));
    ASSERT_TRUE(desktop->waitUntil([&] { return !desktop->keyboardIsFree(); }));

    now += LockService::kHeartbeatLimit;
    EXPECT_FALSE(service->watchdogTick()) << "exactly ten seconds still holds";
    now += 1ms;
    EXPECT_TRUE(service->watchdogTick());
    EXPECT_FALSE(service->heartbeat());
    EXPECT_TRUE(desktop->waitUntil([&] { return restored(exam); }));
    EXPECT_TRUE(desktop->waitUntil([&] { return desktop->keyboardIsFree(); }));
}

TEST_F(X11LockdownTest, PrecheckReadsTheDesktop) {
    examWindow();
    // A program of another process shows a window: it runs as a child here.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execlp("sleep", "sleep", "30", static_cast<char *>(nullptr));
        _exit(127);
    }
    desktop->createWindow("Notes", child, 0, 0, 200, 100);

    LinuxPrecheckProbe probe(LinuxPrecheckProbe::systemSources(getpid()));
    MachineFacts facts = probe.gather(true);
    EXPECT_EQ(facts.displays, 1u);
    ASSERT_EQ(facts.windowed.size(), 1u) << "the exam window is this process's own";
    EXPECT_EQ(facts.windowed[0].pid, child);
    EXPECT_EQ(facts.windowed[0].exe, "sleep");
    EXPECT_EQ(windowedProgramName(facts.windowed[0]), "Notes");

    ASSERT_TRUE(desktop->addMonitor("SECOND", 640, 0, 640, 800));
    EXPECT_EQ(probe.gather(false).displays, 2u);

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

} // namespace
} // namespace quorlan::native::test
