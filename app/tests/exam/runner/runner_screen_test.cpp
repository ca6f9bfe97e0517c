// The runner screen over a real practice engine and the fake content island,
// on fake time: a sitting from the welcome screen to its hand-in by keys and
// clicks, the timer's five-minute warning, the navigator, check-your-work,
// the screens between modules, and the ways a sitting is left.
#include "app_look.h"
#include "core/async/completion.h"
#include "exam/runner/check_your_work.h"
#include "exam/runner/exam_timer.h"
#include "exam/runner/more_menu_button.h"
#include "exam/runner/more_menu_panel.h"
#include "exam/runner/more_menu_row.h"
#include "exam/runner/question_navigator.h"
#include "exam/runner/question_navigator_cell.h"
#include "exam/runner/question_navigator_grid.h"
#include "exam/runner/runner_footer_button.h"
#include "exam/runner/runner_screen.h"
#include "exam/runner/runner_status_screen.h"
#include "exam/runner/runner_toast_list.h"
#include "exam/runner/runner_tools.h"
#include "exam/runner/runner_welcome_screen.h"
#include "exam/runner/runner_welcome_start_button.h"
#include "island/fake_island_host.h"
#include "pastpaper_test_fixture.h"
#include "runner_session_double.h"
#include "test_output.h"

#include <QApplication>
#include <QTest>
#include <stdexcept>

namespace quorlan::sitting {
namespace {

using namespace std::chrono_literals;
using island::FakeIslandHost;
using island::IslandKind;

// The island link as the runner sees it: it counts the keyboard handed back
// and lets the test speak for the page.
class RecordingLink : public RunnerIslandLink {
public:
    explicit RecordingLink(RunnerIslandHooks hooks, int &releases)
        : hooks_(std::move(hooks))
        , releases_(releases) {}
    void releaseFocus() override { ++releases_; }
    const RunnerIslandHooks &hooks() const { return hooks_; }

private:
    RunnerIslandHooks hooks_;
    int &releases_;
};

void savePicture(QWidget &screen, const char *name) {
    QCoreApplication::processEvents();
    const QPixmap picture = screen.grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(qn::test::testOutputPath(QString::fromLatin1(name) + ".png")));
}

class RunnerScreenTest : public test::PastpaperTest {
protected:
    void SetUp() override {
        test::useAppLook();
        // The second module's questions come after the first is handed in,
        // so the sitting passes the screen between modules.
        counted.reshapeNextOpen = [](ExamBundle &bundle) {
            ModuleContent &second = bundle.modules.at(1);
            second.questions.reset();
            second.deferred = true;
        };
    }

    void TearDown() override {
        runner.reset();
        test::PastpaperTest::TearDown();
    }

    void makeRunner() {
        ExamRunnerScreen::Options options{
            .makeLink =
                [this](RunnerIslandHooks hooks) {
                    auto made = std::make_unique<RecordingLink>(std::move(hooks), releases);
                    link = made.get();
                    return made;
                },
            .onExit = [this](const RunnerExit &exit) { exits.push_back(exit); },
            .battery = BatteryStatus{.percent = 80, .charging = false, .hasBattery = true},
            .log = [this](const QString &category,
                          const QString &line) { logs.push_back(category + ": " + line); }};
        runner = std::make_unique<ExamRunnerScreen>(*engine, host, time, std::move(options));
        runner->resize(1280, 800);
        runner->show();
        QApplication::setActiveWindow(runner.get());
        // The fake island opens after one turn.
        time.advance(0ms);
        qn::test::drainEvents();
    }

    QString statusName() const {
        return runner->statusScreen() ? runner->statusScreen()->objectName() : QString();
    }

    template <typename T> T *find(const char *name) const {
        return runner->findChild<T *>(QString::fromLatin1(name));
    }

    void key(int key, const QString &text = {}) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                    : static_cast<QWidget *>(runner.get()),
                        static_cast<Qt::Key>(key));
        (void)text;
        qn::test::drainEvents();
    }

    void click(QWidget *widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        qn::test::drainEvents();
    }

    void pressStart() {
        auto *welcome = qobject_cast<WelcomeScreen *>(runner->statusScreen());
        ASSERT_NE(welcome, nullptr);
        click(welcome->startButton());
        ASSERT_TRUE(runUntil([&] { return serverState() == AttemptState::module1Active; }, 5s));
        ASSERT_EQ(engine->phase(), ExamPhase::running);
    }

    FakeIslandHost host{IslandKind::content, time};
    std::unique_ptr<ExamRunnerScreen> runner;
    RecordingLink *link = nullptr;
    int releases = 0;
    std::vector<RunnerExit> exits;
    QStringList logs;
};

TEST_F(RunnerScreenTest, AModuleRunsFromWelcomeToHandInByKeysAndClicks) {
    openEngine();
    makeRunner();
    EXPECT_EQ(statusName(), QStringLiteral("welcome"));
    EXPECT_FALSE(runner->page()->isVisible());
    EXPECT_EQ(host.state(), island::IslandHostState::ready);
    savePicture(*runner, "runner_welcome");

    // Start twice quickly: the module starts once.
    auto *welcome = qobject_cast<WelcomeScreen *>(runner->statusScreen());
    ASSERT_NE(welcome, nullptr);
    runner->startModule();
    runner->startModule();
    ASSERT_TRUE(runUntil([&] { return serverState() == AttemptState::module1Active; }, 5s));
    EXPECT_EQ(calls("pastpaperStart"), 1);
    EXPECT_TRUE(runner->page()->isVisible());
    EXPECT_EQ(runner->statusScreen(), nullptr);
    EXPECT_TRUE(runner->hasFocus());
    EXPECT_EQ(runner->moduleKey(), kFirst);

    // Keys answer, move and mark.
    key(Qt::Key_B);
    EXPECT_EQ(engine->answerFor(kChoice), "B");
    key(Qt::Key_Right);
    EXPECT_EQ(engine->currentIndex(), 1);
    // A held key moves once per cooldown.
    key(Qt::Key_Right);
    EXPECT_EQ(engine->currentIndex(), 1);
    time.advance(RunnerTools::kNavigationCooldown);
    // The typed question has no choices: A is not taken.
    key(Qt::Key_A);
    EXPECT_EQ(engine->answerFor(kTyped), std::nullopt);
    key(Qt::Key_Right);
    EXPECT_EQ(engine->currentIndex(), 2);
    key(Qt::Key_M);
    EXPECT_TRUE(engine->isFlagged(kFlagged));
    // Ctrl+A is no shortcut.
    QTest::keyClick(runner.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(engine->answerFor(kFlagged), std::nullopt);
    time.advance(RunnerTools::kNavigationCooldown);
    savePicture(*runner, "runner_running");

    // The navigator: R opens it, a cell jumps and closes it.
    key(Qt::Key_R);
    ASSERT_NE(runner->navigator(), nullptr);
    savePicture(*runner, "runner_navigator");
    click(runner->navigator()->grid()->cell(0));
    EXPECT_EQ(engine->currentIndex(), 0);
    EXPECT_FALSE(runner->tools().navigatorOpen());
    EXPECT_EQ(runner->navigator(), nullptr);
    // Escape closes it again when opened from the footer's pill.
    click(find<QWidget>("footer.navigator"));
    ASSERT_TRUE(runner->tools().navigatorOpen());
    QTest::keyClick(runner.get(), Qt::Key_Escape);
    EXPECT_FALSE(runner->tools().navigatorOpen());

    // The more menu opens under its button; a click elsewhere closes it.
    click(runner->moreButton());
    ASSERT_NE(runner->moreMenu(), nullptr);
    savePicture(*runner, "runner_more_menu");
    click(find<QWidget>("footer.navigator"));
    qn::test::drainEvents();
    EXPECT_FALSE(runner->tools().moreOpen());
    EXPECT_EQ(runner->moreMenu(), nullptr);
    runner->tools().closeNavigator();

    // From the last question, Submit opens check-your-work.
    engine->goTo(2);
    click(find<QWidget>("footer.submit"));
    ASSERT_EQ(engine->phase(), ExamPhase::review);
    auto *review = qobject_cast<CheckYourWorkPage *>(runner->statusScreen());
    ASSERT_NE(review, nullptr);
    EXPECT_FALSE(review->grid()->cell(0)->label().contains(QStringLiteral("current")));
    savePicture(*runner, "runner_check_your_work");
    // A cell goes back to its question.
    click(review->grid()->cell(1));
    EXPECT_EQ(engine->phase(), ExamPhase::running);
    EXPECT_EQ(engine->currentIndex(), 1);
    engine->openReview();
    qn::test::drainEvents();

    // Submit the module: the screen between modules shows until the next
    // module's questions arrive.
    click(find<QWidget>("review.submit"));
    ASSERT_TRUE(runUntil([&] { return engine->phase() != ExamPhase::review; }, 5s));
    if (engine->phase() == ExamPhase::transition) {
        EXPECT_EQ(statusName(), QStringLiteral("transition"));
        savePicture(*runner, "runner_between_modules");
    }
    ASSERT_TRUE(runUntil([&] { return engine->phase() == ExamPhase::running; }, 5s));
    EXPECT_EQ(runner->moduleKey(), kSecond);
    EXPECT_EQ(engine->currentModuleId(), kSecond);

    // The last module handed in: submitting, then the end is reported once.
    engine->goTo(static_cast<std::int64_t>(engine->questions().size()) - 1);
    click(find<QWidget>("footer.submit"));
    ASSERT_EQ(engine->phase(), ExamPhase::review);
    click(find<QWidget>("review.submit"));
    qn::test::drainEvents();
    if (engine->phase() == ExamPhase::submitting) {
        EXPECT_TRUE(statusName().startsWith(QStringLiteral("submitting")));
        savePicture(*runner, "runner_submitting");
    }
    ASSERT_TRUE(runUntil([&] { return engine->phase() == ExamPhase::done; }, 10s));
    qn::test::drainEvents();
    EXPECT_EQ(statusName(), QStringLiteral("done"));
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits.front(), (RunnerExit{.reason = ExamDoneReason::submitted}));
    EXPECT_EQ(exits.front().text(), QStringLiteral("RunnerExit(submitted, pausedOnServer: null)"));
    runFor(3s);
    EXPECT_EQ(exits.size(), 1u);
}

TEST_F(RunnerScreenTest, TheTimerWarnsAtFiveMinutesOncePerModule) {
    openEngine();
    makeRunner();
    pressStart();
    EXPECT_FALSE(runner->toasts().banner());
    ASSERT_TRUE(runUntil([&] { return engine->remainingTime().value() <= 5min; }, kModuleTime, 5s));
    qn::test::drainEvents();
    ASSERT_TRUE(runner->toasts().banner());
    EXPECT_TRUE(runner->toasts().banner()->contains(QStringLiteral("5 minutes")))
        << runner->toasts().banner()->toStdString();
    savePicture(*runner, "runner_five_minutes");
    // Dismissed by time, it does not come back for the same threshold.
    runFor(10s, 1s);
    EXPECT_FALSE(runner->toasts().banner());
    runFor(20s, 1s);
    EXPECT_FALSE(runner->toasts().banner());
}

TEST_F(RunnerScreenTest, IslandKeysAndPressesMoveTheKeyboardAndNeverLoseIt) {
    openEngine();
    makeRunner();
    pressStart();
    ASSERT_NE(link, nullptr);

    // A press on the island hands the keyboard to the page: keys typed
    // there are the page's, and the runner ignores what reaches it.
    click(runner->islandBox());
    EXPECT_TRUE(runner->contentFocused());
    QTest::keyClick(runner.get(), Qt::Key_B);
    EXPECT_EQ(engine->answerFor(kChoice), std::nullopt);
    // The page reports its keys by name.
    link->hooks().onKey(QStringLiteral("c"));
    EXPECT_EQ(engine->answerFor(kChoice), "C");
    link->hooks().onKey(QStringLiteral("r"));
    EXPECT_TRUE(runner->tools().navigatorOpen());
    // Escape in the page gives the keyboard back and closes the navigator.
    link->hooks().onKey(QStringLiteral("Escape"));
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(runner->contentFocused());
    EXPECT_FALSE(runner->tools().navigatorOpen());
    EXPECT_TRUE(runner->hasFocus());

    // A press on the runner's own chrome takes the keyboard back from the
    // page; the runner's keys work again.
    click(runner->islandBox());
    ASSERT_TRUE(runner->contentFocused());
    click(find<QWidget>("runner.topChrome"));
    EXPECT_FALSE(runner->contentFocused());
    EXPECT_TRUE(runner->hasFocus());
    key(Qt::Key_D);
    EXPECT_EQ(engine->answerFor(kChoice), "D");

    // With the shortcuts help open only "?" works.
    key(Qt::Key_Question);
    ASSERT_TRUE(runner->tools().helpOpen());
    key(Qt::Key_A);
    EXPECT_EQ(engine->answerFor(kChoice), "D");
    key(Qt::Key_Escape);
    EXPECT_FALSE(runner->tools().helpOpen());
}

TEST_F(RunnerScreenTest, SaveAndExitOnlinePausesAndReportsOnce) {
    openEngine();
    makeRunner();
    pressStart();
    runner->saveAndExit();
    qn::test::drainEvents();
    EXPECT_EQ(statusName(), QStringLiteral("saving"));
    savePicture(*runner, "runner_saving");
    ASSERT_TRUE(runUntil([&] { return !exits.empty(); }, 10s))
        << statusName().toStdString() << " " << static_cast<int>(engine->phase());
    runFor(2s);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits.front(), (RunnerExit{ExamDoneReason::savedAndExited, true}));
    EXPECT_EQ(engine->phase(), ExamPhase::done);
    EXPECT_EQ(statusName(), QStringLiteral("done"));
}

// --- Leaving, over a scripted session -------------------------------------------------------

QCoro::Task<SaveAndExitResult> waitFor(Completion<SaveAndExitResult> &done) {
    co_await done;
    co_return done.outcome().get();
}

class RunnerLeavingTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::useAppLook();
        session.phaseValue = ExamPhase::running;
        session.giveQuestions(4);
        session.setRemaining(20min);
        session.onSaveAndExit = [this] { return waitFor(*saved); };
        runner = std::make_unique<ExamRunnerScreen>(
            session, host, time,
            ExamRunnerScreen::Options{
                .onExit = [this](const RunnerExit &exit) { exits.push_back(exit); },
                .log = [this](const QString &category,
                              const QString &line) { logs.push_back(category + ": " + line); }});
        runner->resize(1280, 800);
        runner->show();
        // The fake island opens after one turn.
        time.advance(0ms);
        qn::test::drainEvents();
    }

    void TearDown() override {
        runner.reset();
        session.dispose();
    }

    QString statusName() const {
        return runner->statusScreen() ? runner->statusScreen()->objectName() : QString();
    }

    test::FakeTime time;
    test::RunnerSessionDouble session;
    FakeIslandHost host{IslandKind::content, time};
    std::unique_ptr<Completion<SaveAndExitResult>> saved =
        std::make_unique<Completion<SaveAndExitResult>>();
    std::unique_ptr<ExamRunnerScreen> runner;
    std::vector<RunnerExit> exits;
    QStringList logs;
};

TEST_F(RunnerLeavingTest, ASaveThatFailsLeavesTheSavingScreenWithAVisibleOutcome) {
    runner->tools().toggleMore();
    qn::test::drainEvents();
    ASSERT_NE(runner->moreMenu(), nullptr);
    MoreMenuRow *saveExit = nullptr;
    for (MoreMenuRow *row : runner->moreMenu()->rows())
        if (row->item().id == QStringLiteral("saveExit"))
            saveExit = row;
    ASSERT_NE(saveExit, nullptr);
    QTest::mouseClick(saveExit, Qt::LeftButton);
    qn::test::drainEvents();
    EXPECT_TRUE(runner->saving());
    EXPECT_EQ(statusName(), QStringLiteral("saving"));
    EXPECT_FALSE(runner->tools().moreOpen());

    saved->fail(std::make_exception_ptr(std::runtime_error("disk full")));
    qn::test::drainEvents();
    EXPECT_FALSE(runner->saving());
    EXPECT_TRUE(runner->pageVisible());
    EXPECT_TRUE(runner->page()->isVisible());
    EXPECT_EQ(runner->statusScreen(), nullptr);
    // The menu that started it stays closed under the returning page.
    for (auto *panel : runner->findChildren<MoreMenuPanel *>())
        EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(runner->toasts().toasts().size(), 1u);
    EXPECT_EQ(runner->toasts().toasts().front().tone, ToastTone::error);
    EXPECT_TRUE(exits.empty());
    EXPECT_FALSE(runner->exitReported());
    EXPECT_TRUE(logs.join('\n').contains(QStringLiteral("save and exit failed")));
    savePicture(*runner, "runner_save_failed");

    // The student may try again.
    saved = std::make_unique<Completion<SaveAndExitResult>>();
    runner->saveAndExit();
    qn::test::drainEvents();
    EXPECT_EQ(statusName(), QStringLiteral("saving"));
    saved->fail(std::make_exception_ptr(std::runtime_error("disk full")));
    qn::test::drainEvents();
    EXPECT_FALSE(runner->saving());
}

TEST_F(RunnerLeavingTest, ASaveKeptOnThisComputerEndsOnItsScreenAndReportsFromItsButton) {
    runner->saveAndExit();
    runner->saveAndExit();
    qn::test::drainEvents();
    saved->settle([] {
        Outcome<SaveAndExitResult> outcome;
        outcome.setValue(SaveAndExitResult{.paused = false});
        return outcome;
    }());
    qn::test::drainEvents();
    EXPECT_EQ(statusName(), QStringLiteral("savedOfflineExit"));
    EXPECT_TRUE(exits.empty());
    savePicture(*runner, "runner_saved_offline");
    // The engine's own end that follows reports nothing more.
    session.phaseValue = ExamPhase::done;
    emit session.changed();
    qn::test::drainEvents();
    EXPECT_TRUE(exits.empty());
    auto *home = runner->statusScreen()->findChild<RunnerPressable *>();
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home, Qt::LeftButton);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits.front(), (RunnerExit{ExamDoneReason::savedAndExited, false}));
}

TEST_F(RunnerLeavingTest, ShortcutsRestWhileTheSittingIsNotRunning) {
    session.phaseValue = ExamPhase::review;
    emit session.changed();
    EXPECT_FALSE(runner->runShortcut(RunnerShortcut::navigator));
    EXPECT_FALSE(runner->tools().navigatorOpen());
    session.phaseValue = ExamPhase::running;
    emit session.changed();
    EXPECT_TRUE(runner->runShortcut(RunnerShortcut::navigator));
    EXPECT_TRUE(runner->tools().navigatorOpen());
    // Leaving the running phase closes the navigator but keeps the panels.
    runner->tools().toggleNotes();
    session.phaseValue = ExamPhase::review;
    emit session.changed();
    EXPECT_FALSE(runner->tools().navigatorOpen());
    EXPECT_TRUE(runner->tools().notesOpen());
}

} // namespace
} // namespace quorlan::sitting
