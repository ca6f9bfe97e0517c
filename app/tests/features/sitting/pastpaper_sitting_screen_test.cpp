// The practice sitting's page around a real practice engine and the fake
// content island, on fake time: from loading through the lock to the
// hand-in, the pre-check pages when the lock is refused, load problems,
// problems as a banner, the battery and the one way out.
#include "app_look.h"
#include "core/async/failure.h"
#include "core/http/api_exception.h"
#include "exam/engine/lockdown/precheck_failed.h"
#include "exam/launch/battery_poller.h"
#include "exam/launch/island_diagnostics.h"
#include "exam/launch/lockdown_window_controls.h"
#include "exam/launch/sitting_message_screen.h"
#include "exam/runner/fullscreen_warning.h"
#include "exam/runner/more_menu_panel.h"
#include "exam/runner/question_navigator.h"
#include "exam/runner/runner_screen.h"
#include "exam/runner/runner_welcome_screen.h"
#include "exam/runner/runner_welcome_start_button.h"
#include "features/midterm/midterm_precheck_screen.h"
#include "features/sitting/pastpaper_sitting_screen.h"
#include "island/fake_island_host.h"
#include "pastpaper_test_fixture.h"
#include "sitting_test_bridge.h"
#include "test_output.h"

#include <QApplication>
#include <QTest>

namespace quorlan {
namespace {

using namespace std::chrono_literals;
using island::FakeIslandHost;
using island::IslandKind;

// Counts and lists in the fixture record what the screen reports: ways out, disposals and log
// lines. The lock answers through the lockdownBridge of the base fixture, where a test can queue a
// refusal.
class PastpaperSittingScreenTest : public test::PastpaperTest {
protected:
    void SetUp() override { test::useAppLook(); }

    void TearDown() override {
        // The screen must go before the members declared after it, since disposing it still writes
        // to the log and the disposal count. The engine has to be alive as well, because
        // onDisposed disposes it.
        screen.reset();
        test::PastpaperTest::TearDown();
    }

    void makeScreen() {
        screen = std::make_unique<PastpaperSittingScreen>(PastpaperSittingScreen::Inputs{
            // The fixture owns the engine; the screen only shares it.
            .engine = std::shared_ptr<PastpaperEngine>(engine.get(), [](PastpaperEngine *) {}),
            .native = &native,
            .islandHosts = [this](IslandKind kind) -> std::unique_ptr<island::IslandHost> {
                return std::make_unique<FakeIslandHost>(kind, time);
            },
            .onExit = [this](bool finished) { exits.push_back(finished); },
            .onDisposed =
                [this] {
                    ++disposals;
                    engine->dispose();
                },
            .diagnostics = &diagnostics,
            .timers = &time,
            .log = [this](const QString &category,
                          const QString &text) { logs.push_back(category + ": " + text); },
        });
        screen->resize(1280, 800);
        screen->show();
        // Key presses and focus need an active window. Advancing by zero leaves the clock where it
        // is, so a test sees the first page just as it opens, such as the loading page.
        QApplication::setActiveWindow(screen.get());
        time.advance(0ms);
        qn::test::drainEvents();
    }

    void save(const char *name) {
        QCoreApplication::processEvents();
        const QPixmap picture = screen->grab();
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(qn::test::testOutputPath(QString::fromLatin1(name) + ".png")));
    }

    void click(QWidget *widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        qn::test::drainEvents();
    }

    QWidget *find(const QString &name) const { return screen->findChild<QWidget *>(name); }

    void refuseNextLock() {
        // One entry is used up by one lock request, so the next request fails and the one after it
        // succeeds, which the tests with a second try rely on. The report and the JSON text say
        // the same thing, two displays; the return type is spelled out because the body has no
        // return.
        lockdownBridge.entries.push_back([]() -> PrecheckReport {
            PrecheckReport report;
            report.ok = false;
            report.displays = 2;
            throw PrecheckFailed(report, R"({"ok":false,"displays":2})");
        });
    }

    // Matches the start of a line, since log lines are stored as category, colon, blank and text
    // and end in the failure's own words.
    bool logged(const QString &prefix) const {
        return std::ranges::any_of(logs,
                                   [&](const QString &line) { return line.startsWith(prefix); });
    }

    test::SittingTestBridge native;
    sitting::IslandDiagnostics diagnostics{
        []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, time, time};
    std::unique_ptr<PastpaperSittingScreen> screen;
    std::vector<bool> exits;
    int disposals = 0;
    QStringList logs;
};

TEST_F(PastpaperSittingScreenTest, ASittingRunsFromLoadingThroughTheLockToItsHandIn) {
    native.batteryStatus = BatteryStatus{.percent = 64, .charging = false, .hasBattery = true};
    // The opening is started but not awaited, so the screen is built while the engine still loads
    // and its loading page can be seen.
    auto opening = test::observe(engine->open());
    makeScreen();
    EXPECT_EQ(screen->pageKey(), QStringLiteral("sitting.loading"));
    EXPECT_EQ(native.keepAwakeCalls, std::vector<bool>{true});
    save("sitting_loading");

    ASSERT_TRUE(runUntil([&] { return opening->isSettled(); }, 5s));
    qn::test::drainEvents();
    // The welcome page needs no lock yet.
    EXPECT_EQ(screen->pageKey(), QStringLiteral("runner"));
    ASSERT_NE(screen->runner(), nullptr);
    EXPECT_EQ(lockdownBridge.lockEnters, 0);
    EXPECT_FALSE(screen->windowControls().fullScreen());
    save("sitting_welcome");

    // Start: the runner asks the window for full screen, which takes the lock.
    auto *welcome = qobject_cast<sitting::WelcomeScreen *>(screen->runner()->statusScreen());
    ASSERT_NE(welcome, nullptr);
    click(welcome->startButton());
    ASSERT_TRUE(runUntil([&] { return serverState() == AttemptState::module1Active; }, 5s));
    EXPECT_EQ(lockdownBridge.lockEnters, 1);
    EXPECT_TRUE(screen->windowControls().fullScreen());
    EXPECT_EQ(engine->phase(), ExamPhase::running);
    EXPECT_EQ(screen->pageKey(), QStringLiteral("runner"));
    QTest::keyClick(screen->runner(), Qt::Key_B);
    EXPECT_EQ(engine->answerFor(kChoice), "B");
    save("sitting_running");

    // Both modules handed in: the sitting ends once, handed in.
    for (const std::int64_t module : {kFirst, kSecond}) {
        // Waiting for both the module id and the running phase keeps the loop from handing in
        // during the change between modules.
        ASSERT_TRUE(runUntil(
            [&] {
                return engine->currentModuleId() == module && engine->phase() == ExamPhase::running;
            },
            5s));
        engine->openReview();
        settle(engine->submit());
    }
    ASSERT_TRUE(runUntil([&] { return engine->phase() == ExamPhase::done; }, 10s));
    ASSERT_TRUE(runUntil([&] { return !exits.empty(); }, 2s));
    EXPECT_EQ(exits, std::vector<bool>{true});
    // The lock must be gone on both sides, in the engine and in the native bridge, before the
    // screen is closed.
    EXPECT_FALSE(engine->lockdown().locked());
    EXPECT_FALSE(lockdownBridge.nativeHolds);

    screen.reset();
    EXPECT_EQ(disposals, 1);
    // Keep-awake is asked for once at the start and given back once when the screen goes.
    EXPECT_EQ(native.keepAwakeCalls, (std::vector<bool>{true, false}));
}

TEST_F(PastpaperSittingScreenTest,
       ALockRefusedAtTheWelcomeShowsTheStartPrecheckWhichLocksAndStarts) {
    openEngine();
    makeScreen();
    // Queued after the screen is built: on the welcome page it asks for no lock, so the refusal is
    // kept for the click on Start.
    refuseNextLock();
    auto *welcome = qobject_cast<sitting::WelcomeScreen *>(screen->runner()->statusScreen());
    ASSERT_NE(welcome, nullptr);
    click(welcome->startButton());
    qn::test::drainEvents();
    EXPECT_EQ(screen->precheck(), SittingPrecheck::start);
    EXPECT_EQ(screen->pageKey(), QStringLiteral("sitting.precheck.start"));
    EXPECT_NE(qobject_cast<MidtermPrecheckScreen *>(screen->page()), nullptr);
    // A refusal must leave the engine on the welcome, so no exam time runs while the pre-check
    // page is up.
    EXPECT_EQ(engine->phase(), ExamPhase::welcome);
    EXPECT_TRUE(logged(QStringLiteral("lockdown: lock refused: ")));
    save("sitting_precheck_start");

    // "Lock and start" locks, starts the module clock and shows the runner.
    settle(screen->lockAndContinue());
    ASSERT_TRUE(runUntil([&] { return serverState() == AttemptState::module1Active; }, 5s));
    EXPECT_EQ(engine->phase(), ExamPhase::running);
    EXPECT_FALSE(screen->precheck().has_value());
    EXPECT_EQ(screen->pageKey(), QStringLiteral("runner"));
    EXPECT_TRUE(exits.empty());
}

TEST_F(PastpaperSittingScreenTest, TheStartPrecheckBackLinkLeavesWithoutSaving) {
    openEngine();
    makeScreen();
    refuseNextLock();
    auto *welcome = qobject_cast<sitting::WelcomeScreen *>(screen->runner()->statusScreen());
    click(welcome->startButton());
    qn::test::drainEvents();
    ASSERT_EQ(screen->pageKey(), QStringLiteral("sitting.precheck.start"));
    auto *back = screen->page()->findChild<QWidget *>(QStringLiteral("precheck.back"));
    ASSERT_NE(back, nullptr);
    click(back);
    EXPECT_EQ(exits, std::vector<bool>{false});
    // No module has begun, so there is nothing to pause; leaving makes no pause call and shows no
    // saving page.
    EXPECT_FALSE(screen->saving());
    EXPECT_EQ(calls("pastpaperPause"), 0);
}

TEST_F(PastpaperSittingScreenTest,
       AReopenedSittingWhoseLockIsRefusedShowsTheResumePageWhoseBackSaves) {
    // Closing the engine and opening a new one plays a restart of the app in the middle of the
    // first module, so the new engine opens straight into the running phase.
    startFirstModule();
    closeEngine();
    engine = newEngine();
    settle(engine->open());
    ASSERT_EQ(engine->phase(), ExamPhase::running);
    // This time the refusal is queued before the screen is built, because for a running sitting
    // the screen asks for the lock itself while opening.
    refuseNextLock();
    makeScreen();
    EXPECT_EQ(screen->precheck(), SittingPrecheck::resume);
    EXPECT_EQ(screen->pageKey(), QStringLiteral("sitting.precheck.resume"));
    EXPECT_TRUE(logged(QStringLiteral("lockdown: lock refused on reopen: ")));
    save("sitting_precheck_resume");

    screen->saveAndExit();
    qn::test::drainEvents();
    // The saving page stays until the save has ended; the exit is reported after that, as not
    // finished.
    EXPECT_TRUE(screen->saving());
    EXPECT_EQ(screen->pageKey(), QStringLiteral("sitting.saving"));
    save("sitting_saving");
    ASSERT_TRUE(runUntil([&] { return !exits.empty(); }, 10s));
    EXPECT_EQ(exits, std::vector<bool>{false});
    // A second way out does nothing.
    screen->saveAndExit();
    screen->exit(true);
    qn::test::drainEvents();
    EXPECT_EQ(exits, std::vector<bool>{false});
}

TEST_F(PastpaperSittingScreenTest, AReopenedSittingIsLockedAtOnce) {
    startFirstModule();
    closeEngine();
    engine = newEngine();
    settle(engine->open());
    makeScreen();
    // startFirstModule() takes no lock, so the one counted here is the screen's own request for a
    // sitting already running.
    EXPECT_EQ(lockdownBridge.lockEnters, 1);
    EXPECT_EQ(screen->pageKey(), QStringLiteral("runner"));
    EXPECT_TRUE(screen->windowControls().fullScreen());
}

TEST_F(PastpaperSittingScreenTest, ALoadProblemOffersTryAgainAndBackToHome) {
    // The failure is used up by the first opening, so Try again meets a normal answer and reaches
    // the welcome.
    api.queueFailure(NetworkError(NetworkError::kNoConnection));
    auto opening = test::observe(engine->open());
    makeScreen();
    ASSERT_TRUE(runUntil([&] { return opening->isSettled(); }, 5s));
    qn::test::drainEvents();
    EXPECT_TRUE(screen->pageKey().startsWith(QStringLiteral("sitting.loadFailed")));
    auto *page = qobject_cast<sitting::RunnerMessageScreen *>(screen->page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->message().title, QStringLiteral("This paper couldn’t be opened"));
    EXPECT_EQ(page->message().primaryLabel, QStringLiteral("Try again"));
    EXPECT_EQ(page->message().secondaryLabel, QStringLiteral("Back to Home"));
    // A problem while loading takes the whole page, so it must not appear a second time as a
    // banner.
    EXPECT_EQ(screen->problemBanner(), nullptr);
    save("sitting_load_failed");

    // Try again: the loading page, then the welcome.
    click(find(QStringLiteral("sitting.loadFailed.primary")));
    // The click clears the problem at once, before the second load has an answer.
    EXPECT_FALSE(engine->problem().value().has_value());
    ASSERT_TRUE(runUntil([&] { return screen->pageKey() == QStringLiteral("runner"); }, 5s));
    EXPECT_EQ(engine->phase(), ExamPhase::welcome);
}

TEST_F(PastpaperSittingScreenTest, BackToHomeFromALoadProblemLeavesUnfinishedWithoutSaving) {
    api.queueFailure(NetworkError(NetworkError::kNoConnection));
    // The screen is built before the opening starts, so it must take up the problem from the
    // engine while already shown.
    makeScreen();
    settle(engine->open());
    qn::test::drainEvents();
    click(find(QStringLiteral("sitting.loadFailed.secondary")));
    EXPECT_EQ(exits, std::vector<bool>{false});
    EXPECT_FALSE(screen->saving());
    EXPECT_EQ(engine->attemptId(), 0);
}

TEST_F(PastpaperSittingScreenTest, TheBatteryIsReadAtOnceAndEveryIntervalAndKeptWhenAReadingFails) {
    native.batteryStatus = BatteryStatus{.percent = 20, .charging = true, .hasBattery = true};
    // The constructor reads the battery before it returns, so a status is there without time
    // passing.
    sitting::BatteryPoller poller(native, time, 30s);
    ASSERT_TRUE(poller.status().value());
    EXPECT_EQ(poller.status().value()->percent, 20);
    EXPECT_TRUE(poller.status().value()->charging);

    // The rows run on one poller and build on each other: the first fails and must still show the
    // 20 percent read by the constructor, the second clears the status, and the third brings 15.
    // The last row has a reading that says there is no battery, which counts as no status.
    const struct {
        const char *name;
        std::optional<BatteryStatus> reading;
        bool fails;
        std::optional<std::int64_t> percent; // none: no status
    } cases[] = {
        {"a failed reading keeps the last", std::nullopt, true, 20},
        {"no battery reported", std::nullopt, false, std::nullopt},
        {"a reading again", BatteryStatus{.percent = 15, .charging = false, .hasBattery = true},
         false, 15},
        {"a machine without a battery",
         BatteryStatus{.percent = std::nullopt, .charging = true, .hasBattery = false}, false,
         std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        native.batteryStatus = row.reading;
        native.batteryFails = row.fails;
        const int before = native.batteryReads;
        time.advance(30s);
        EXPECT_EQ(native.batteryReads, before + 1);
        EXPECT_EQ(poller.status().value().has_value(), row.percent.has_value());
        if (row.percent) {
            EXPECT_EQ(poller.status().value()->percent, row.percent);
        }
    }
    poller.dispose();
    // Two whole intervals after disposal bring no further read, so the timer has really stopped.
    const int reads = native.batteryReads;
    time.advance(60s);
    EXPECT_EQ(native.batteryReads, reads);
}

TEST_F(PastpaperSittingScreenTest, TheWindowControlsFollowTheLockAndPassARefusalOn) {
    startFirstModule();
    std::vector<std::string> refusals;
    sitting::LockdownWindowControls window(
        *engine, [&](std::exception_ptr failure) { refusals.push_back(describeFailure(failure)); });
    EXPECT_FALSE(window.fullScreen());
    int changes = 0;
    QObject::connect(&window, &sitting::FullscreenWindowControls::fullScreenChanged,
                     [&] { ++changes; });
    // False asks for nothing.
    settle(window.setFullScreen(false));
    EXPECT_EQ(lockdownBridge.lockEnters, 0);

    // A refusal reaches two places: the callback gets it, and the returned task fails with it. The
    // window stays out of full screen and signals no change, which is why the count of changes is
    // 1 after the next, successful try.
    refuseNextLock();
    auto refused = test::observe(window.setFullScreen(true));
    ASSERT_TRUE(refused->isSettled());
    EXPECT_TRUE(refused->outcome().failure());
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_FALSE(window.fullScreen());

    settle(window.setFullScreen(true));
    EXPECT_TRUE(window.fullScreen());
    EXPECT_EQ(changes, 1);

    // The lock is released on the engine and not through the window, which must still notice and
    // signal the change.
    engine->releaseLockdown();
    EXPECT_FALSE(window.fullScreen());
    EXPECT_EQ(changes, 2);

    window.dispose();
    settle(window.setFullScreen(true));
    EXPECT_EQ(lockdownBridge.lockEnters, 2);
}

// A bridge that fails must not disturb the sitting: both failures, on opening and on closing, go
// to the log, and the screen is still disposed once.
TEST_F(PastpaperSittingScreenTest, KeepAwakeFailuresAreLoggedAndOtherwiseIgnored) {
    native.keepAwakeFails = true;
    openEngine();
    makeScreen();
    EXPECT_TRUE(logged(QStringLiteral("power: keep awake on failed: ")));
    screen.reset();
    EXPECT_TRUE(logged(QStringLiteral("power: keep awake off failed: ")));
    EXPECT_EQ(disposals, 1);
}

} // namespace
} // namespace quorlan
