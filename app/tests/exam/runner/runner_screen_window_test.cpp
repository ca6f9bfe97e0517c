// The runner of a locked practice test: the start asks for full screen first,
// and the full-screen guard's warning covers the runner when the window
// leaves it, counting down to save and exit on fake time.
#include "app_look.h"
#include "core/async/completion.h"
#include "event_loop.h"
#include "exam/runner/fullscreen_guard.h"
#include "exam/runner/fullscreen_guard_window.h"
#include "exam/runner/fullscreen_warning.h"
#include "exam/runner/fullscreen_warning_button.h"
#include "exam/runner/more_menu_panel.h"
#include "exam/runner/question_navigator.h"
#include "exam/runner/runner_screen.h"
#include "exam/runner/runner_tools.h"
#include "fake_time.h"
#include "island/fake_island_host.h"
#include "runner_session_double.h"
#include "test_output.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace quorlan::sitting {
namespace {

using namespace std::chrono_literals;
using island::FakeIslandHost;
using island::IslandKind;

// The sitting's window as the runner sees it: full screen or not, and a
// request that the test lets through or refuses.
class FakeWindow final : public FullscreenWindowControls {
public:
    // A test may write this directly before the runner exists. Once a runner is listening, changes
    // go through set(), which also emits the signal.
    bool full = false;
    // While this holds a text, each request fails with it. It is not used up by a refusal, so a
    // test must reset it before a request can succeed.
    std::optional<std::string> refusal;
    // Counted before the refusal is looked at, so refused requests are included.
    int requests = 0;

    bool fullScreen() const override { return full; }
    // The co_return makes this a coroutine, so the exception is kept in the task and comes out
    // where the task is awaited, not at the call. Nothing here suspends: a granted request has
    // changed the window by the time the call returns.
    QCoro::Task<void> setFullScreen(bool on) override {
        ++requests;
        if (refusal)
            throw std::runtime_error(*refusal);
        set(on);
        co_return;
    }
    // Stands for both a granted request and a window that leaves full screen by itself.
    void set(bool on) {
        full = on;
        emit fullScreenChanged();
    }
};

// The completion is taken by reference and read again after the wait, so it must outlive the
// suspended coroutine. The fixture owns it for that reason.
QCoro::Task<SaveAndExitResult> waitFor(Completion<SaveAndExitResult> &done) {
    co_await done;
    co_return done.outcome().get();
}

// Pending events are run first so that layout and painting are done before the grab. A failing
// ASSERT leaves only this helper, and the calling test goes on.
void savePicture(QWidget &screen, const char *name) {
    QCoreApplication::processEvents();
    const QPixmap picture = screen.grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(qn::test::testOutputPath(QString::fromLatin1(name) + ".png")));
}

class RunnerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::useAppLook();
        session.giveQuestions(4);
        session.setRemaining(20min);
        // The save stays open until a test settles the completion, which lets the saving screen be
        // checked in between. There is one completion per fixture, so a test can finish one save.
        session.onSaveAndExit = [this] { return waitFor(saved); };
    }

    void TearDown() override {
        // The runner goes before the session is disposed, because it was built over that session
        // and would otherwise still be attached to it.
        runner.reset();
        session.dispose();
    }

    void makeRunner(ExamPhase phase) {
        // The phase is set before the runner is built, so the runner starts in it and no changed
        // signal is needed.
        session.phaseValue = phase;
        runner = std::make_unique<ExamRunnerScreen>(
            session, host, time,
            ExamRunnerScreen::Options{
                .onExit = [this](const RunnerExit &exit) { exits.push_back(exit); },
                .windowControls = &window,
                .log = [this](const QString &category,
                              const QString &line) { logs.push_back(category + ": " + line); }});
        runner->resize(1280, 800);
        runner->show();
        // An active window gives Qt a focus widget, which the key click in the warning test is
        // sent to.
        QApplication::setActiveWindow(runner.get());
        // A step of zero runs what is already due, which is when the fake island opens.
        time.advance(0ms);
        qn::test::drainEvents();
    }

    // Moving the clock fires the due timers, and draining then delivers the events they queued.
    // Checks made between the two could see a half-updated screen.
    void advance(std::chrono::milliseconds by) {
        time.advance(by);
        qn::test::drainEvents();
    }

    FullscreenGuard &guard() const { return runner->fullscreenGuard(); }

    test::FakeTime time;
    test::RunnerSessionDouble session;
    FakeIslandHost host{IslandKind::content, time};
    FakeWindow window;
    Completion<SaveAndExitResult> saved;
    // Declared after the clock, session, host, window and completion it works with, so it would
    // also be destroyed before them.
    std::unique_ptr<ExamRunnerScreen> runner;
    std::vector<RunnerExit> exits;
    QStringList logs;
};

TEST_F(RunnerWindowTest, StartAsksForFullScreenFirstAndARefusalStartsNothing) {
    makeRunner(ExamPhase::welcome);
    window.refusal = "lock refused";
    runner->startModule();
    qn::test::drainEvents();
    EXPECT_EQ(window.requests, 1);
    EXPECT_EQ(session.starts, 0) << "the module is not started";
    EXPECT_FALSE(runner->starting());
    // The whole list is compared, so the refusal is logged exactly once. The size check at the end
    // of the test shows that the granted starts add no line.
    EXPECT_EQ(logs, QStringList{QStringLiteral("window: full screen refused: lock refused")});

    window.refusal.reset();
    runner->startModule();
    qn::test::drainEvents();
    EXPECT_EQ(window.requests, 2);
    EXPECT_TRUE(window.full);
    EXPECT_EQ(session.starts, 1);
    EXPECT_FALSE(runner->starting());

    // Already in full screen, the start asks for nothing.
    runner->startModule();
    qn::test::drainEvents();
    EXPECT_EQ(window.requests, 2);
    EXPECT_EQ(session.starts, 2);
    EXPECT_EQ(logs.size(), 1);
}

// The same windowed state is ignored on the welcome screen and counts as a loss once the sitting
// runs, with no signal from the window in between.
TEST_F(RunnerWindowTest, AWindowedWelcomeShowsNothingAndRunningStartsTheGraceAtOnce) {
    makeRunner(ExamPhase::welcome);
    advance(2s);
    EXPECT_FALSE(guard().graceRunning());
    EXPECT_EQ(runner->fullscreenWarning(), nullptr);
    session.phaseValue = ExamPhase::running;
    emit session.changed();
    // Checked before the clock moves: the grace starts while the session's signal is being
    // handled.
    EXPECT_TRUE(guard().graceRunning());
    advance(FullscreenGuard::kGrace);
    ASSERT_NE(runner->fullscreenWarning(), nullptr);
    // The grace is not taken out of the count, so the warning begins with its full ten seconds.
    EXPECT_EQ(runner->fullscreenWarning()->secondsLeft(), 10);
}

TEST_F(RunnerWindowTest, TheWarningCountsDownToSaveAndExitAndFullScreenHidesIt) {
    window.full = true;
    makeRunner(ExamPhase::running);
    EXPECT_EQ(runner->fullscreenWarning(), nullptr);

    // A flicker shorter than the grace shows nothing.
    window.set(false);
    // One step of 399 ms ends just inside the grace. The two seconds after the return would bring
    // up the warning if the grace were still running.
    advance(399ms);
    window.set(true);
    advance(2s);
    EXPECT_EQ(runner->fullscreenWarning(), nullptr);

    // A real loss: the warning closes the transient tools, keeps the panels
    // and holds every key but Tab.
    runner->tools().toggleNavigator();
    runner->tools().toggleNotes();
    window.set(false);
    advance(FullscreenGuard::kGrace);
    FullscreenWarning *warning = runner->fullscreenWarning();
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->secondsLeft(), 10);
    EXPECT_FALSE(runner->tools().navigatorOpen());
    EXPECT_TRUE(runner->tools().notesOpen());
    EXPECT_FALSE(runner->runShortcut(RunnerShortcut::help)) << "no shortcut while it shows";
    // The call above tests the shortcut itself, and this one the path of a real key press through
    // the focused widget.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R);
    EXPECT_FALSE(runner->tools().navigatorOpen());
    savePicture(*runner, "runner_fullscreen_warning");

    // A refused return is logged and the count goes on.
    advance(7s);
    // Ten seconds less the seven that passed. The refused click below must neither stop nor
    // restart the count.
    EXPECT_EQ(warning->secondsLeft(), 3);
    window.refusal = "no caption";
    QTest::mouseClick(warning->returnButton(), Qt::LeftButton);
    qn::test::drainEvents();
    EXPECT_TRUE(logs.contains(QStringLiteral("window: return to full screen refused: no caption")));
    EXPECT_NE(runner->fullscreenWarning(), nullptr);

    // Back in full screen at 3: the warning goes; the next loss starts over.
    window.refusal.reset();
    QTest::mouseClick(runner->fullscreenWarning()->returnButton(), Qt::LeftButton);
    qn::test::drainEvents();
    EXPECT_TRUE(window.full);
    EXPECT_EQ(runner->fullscreenWarning(), nullptr);
    // Five seconds is longer than the three that were left, so a count still running unseen would
    // have reached zero and started a save.
    advance(5s);
    EXPECT_FALSE(runner->saving());

    window.set(false);
    advance(FullscreenGuard::kGrace);
    ASSERT_NE(runner->fullscreenWarning(), nullptr);
    // Ten again, not three: each loss gets a fresh count.
    EXPECT_EQ(runner->fullscreenWarning()->secondsLeft(), 10);
    advance(9s);
    // Nine of ten seconds have passed, and the text must use the singular "second".
    EXPECT_EQ(runner->fullscreenWarning()->countdownText(),
              QStringLiteral("You’ll be removed from the test in 1 second."));
    EXPECT_FALSE(runner->saving());
    advance(1s);
    // At zero the runner saves and exits, which switches the guard off.
    EXPECT_TRUE(runner->saving());
    EXPECT_EQ(runner->statusScreen()->objectName(), QStringLiteral("saving"));
    EXPECT_EQ(runner->fullscreenWarning(), nullptr);
    saved.settle([] {
        Outcome<SaveAndExitResult> outcome;
        outcome.setValue(SaveAndExitResult{.paused = true});
        return outcome;
    }());
    qn::test::drainEvents();
    ASSERT_EQ(exits.size(), 1u);
    // The true is the paused value settled above, carried through to the exit.
    EXPECT_EQ(exits.front(), (RunnerExit{ExamDoneReason::savedAndExited, true}));
}

// Builds its own runner because makeRunner always passes the window. Without controls the guard
// still exists and can be asked, but twenty seconds, twice the length of the count, bring neither
// grace nor warning.
TEST_F(RunnerWindowTest, AMidtermHasNoWindowControlsAndNeverWarns) {
    session.kindValue = ExamKind::midterm;
    session.phaseValue = ExamPhase::running;
    runner = std::make_unique<ExamRunnerScreen>(session, host, time, ExamRunnerScreen::Options{});
    runner->resize(1280, 800);
    runner->show();
    advance(20s);
    EXPECT_FALSE(guard().graceRunning());
    EXPECT_EQ(runner->fullscreenWarning(), nullptr);
}

} // namespace
} // namespace quorlan::sitting
