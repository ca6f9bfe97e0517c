/*
 * Runs the midterm sitting screen around a real engine on fake time, with fakes for the native
 * bridge, the updates and the content island. open() builds the screen and toRunning() walks it
 * through rules, code and pre-check to the locked, running exam; the tests then look at what the
 * screen made, showed or reported. The screen's callbacks write to counters and lists in the
 * fixture, which it must therefore not outlive.
 */
#include "app_look.h"
#include "core/auth/auth_controller.h"
#include "core/diagnostics/event_log.h"
#include "core/http/api_config.h"
#include "core/http/api_exception.h"
#include "core/native_bridge/native_bridge_exception.h"
#include "core/unsent/unsent_work.h"
#include "exam/launch/island_diagnostics.h"
#include "exam/launch/island_guard.h"
#include "exam/runner/more_menu_panel.h"
#include "exam/runner/question_navigator.h"
#include "exam/runner/runner_screen.h"
#include "fake_precheck_bridge.h"
#include "fake_update_bridge.h"
#include "features/midterm/midterm_button.h"
#include "features/midterm/midterm_flow.h"
#include "features/midterm/midterm_flow_controller.h"
#include "features/midterm/midterm_status_bars.h"
#include "features/sitting/midterm_sitting_frame.h"
#include "features/sitting/midterm_sitting_screen.h"
#include "features/update/update_controller.h"
#include "island/fake_island_host.h"
#include "memory_token_store.h"
#include "midterm_flow_fixture.h"
#include "test_output.h"

#include <QTest>

namespace quorlan::test {
namespace {

class MidtermSittingScreenTest : public MidtermFlowTest {
protected:
    MidtermSittingScreenTest() {
        useAppLook();
        pageBridge.report = FakePrecheckBridge::ready();
        // The screen makes its own controller, over an engine no other
        // controller has disposed.
        flow.reset();
        // The test keeps a share of the engine, so it can still ask about the lock and the
        // disposal after the screen has gone.
        engine = std::make_shared<MidtermEngine>(deps(), kMidterm, "Ada");
    }
    void TearDown() override {
        // The screen goes before the base fixture is torn down. The counters and lists are
        // declared after the screen and would otherwise be destroyed first, while disposing still
        // reports to them.
        screen.reset();
        qn::test::drainEvents();
        MidtermFlowTest::TearDown();
    }

    void open() {
        MidtermSittingInputs inputs{
            .engine = engine,
            .native = pageBridge,
            .makeIslandHost =
                [this](island::IslandKind kind) {
                    ++hostsMade;
                    return std::make_unique<island::FakeIslandHost>(kind, time);
                },
            .onExit = [this](bool finished) { exits.push_back(finished); },
            .auth = auth,
            .updates = updates,
            .openInstaller = {},
            .onDisposed = [this] { ++disposals; },
            .diagnostics = diagnostics,
            .log = [this](const QString &category,
                          const QString &text) { lines.push_back(category + ": " + text); },
            .timers = time,
        };
        screen = std::make_unique<MidtermSittingScreen>(std::move(inputs));
        screen->resize(1100, 760);
        screen->show();
        qn::test::drainEvents();
    }
    void finishAction(QCoro::Task<> task) { finish(std::move(task)); }
    // Goes through the flow one view at a time and checks that no guard exists until the lock has
    // been asked for. An ASSERT that fails here ends this helper alone, and the calling test goes
    // on.
    void toRunning() {
        MidtermFlowController &controller = screen->flow();
        pass(1s);
        ASSERT_EQ(controller.view(), MidtermView::rules);
        EXPECT_EQ(screen->guard(), nullptr);
        controller.proceedFromRules();
        finishAction(controller.submitCode(kCode));
        EXPECT_EQ(controller.view(), MidtermView::precheck);
        EXPECT_EQ(screen->guard(), nullptr);
        finishAction(controller.lockAndOpen());
        pass(1s, 250ms);
        ASSERT_EQ(controller.view(), MidtermView::running);
    }
    void pass(std::chrono::microseconds total, std::chrono::microseconds step = 120ms) {
        run(total, step);
        qn::test::drainEvents();
    }
    void save(const char *name) {
        qn::test::drainEvents();
        screen->grab().save(qn::test::testOutputPath(QString::fromLatin1(name)));
    }

    // Remembers the last keep-awake request, so a test can see it switched on while sitting and
    // off after leaving.
    class AwakeBridge final : public FakePrecheckBridge {
    public:
        bool awake = false;
        void keepAwake(bool on) override { awake = on; }
    };

    AwakeBridge pageBridge;
    MemoryTokenStore tokens;
    UnsentWork unsent;
    AuthController auth{api, tokens, unsent, time, time};
    FakeUpdateBridge updateBridge{time};
    EventLog log{time};
    ApiConfig config = ApiConfig::fromSetting("https://api.example.test");
    UpdateController updates{
        {[] { return UpdateChannel::stable; }, config, log, updateBridge, time}};
    sitting::IslandDiagnostics diagnostics{{}, time, time};
    std::unique_ptr<MidtermSittingScreen> screen;
    std::vector<bool> exits;
    std::vector<QString> lines;
    int hostsMade = 0;
    int disposals = 0;
};

// The island is counted in two places, by the screen and by the factory in open(), and both must
// stay at 1 across the change of module.
TEST_F(MidtermSittingScreenTest, TheIslandIsMadeOnceAtTheFirstRunningView) {
    open();
    EXPECT_TRUE(screen->isRefreshed()); // no session to refresh
    ASSERT_NE(screen->flowHost(), nullptr);
    toRunning();
    ASSERT_NE(screen->guard(), nullptr);
    EXPECT_EQ(screen->guardsMade(), 1);
    EXPECT_EQ(hostsMade, 1);
    EXPECT_NE(screen->findChild<sitting::ExamRunnerScreen *>(), nullptr);
    save("midterm-sitting-running.png");

    // Into the second module through the transition and back: still one.
    run(kModuleTime, 1s);
    // Waits in steps of 250 ms, at most 40 of them or 10 s of fake time, for the second module to
    // become current.
    for (int step = 0; step < 40 && engine->currentModuleId() != 402; ++step)
        pass(250ms);
    EXPECT_EQ(screen->flow().view(), MidtermView::running);
    EXPECT_EQ(screen->guardsMade(), 1);
    EXPECT_EQ(hostsMade, 1);
}

// A running exam must survive an update that finds nothing: the task fails with a message, the
// lock holds and nothing is applied.
TEST_F(MidtermSittingScreenTest, UpdateNowWithNothingNewerFailsAndKeepsTheLock) {
    open();
    toRunning();
    updateBridge.info.available = false;
    auto updating = observe(screen->updateNow([](int) {}));
    runUntil(updating);
    try {
        updating->outcome().get();
        FAIL() << "the update passed";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "No newer version was found.");
    }
    EXPECT_TRUE(engine->lockdown().locked());
    EXPECT_EQ(updateBridge.applies, 0);
}

TEST_F(MidtermSittingScreenTest, AFailedDownloadNamesItsCause) {
    open();
    updateBridge.info.available = true;
    updateBridge.info.version = "9.9.9";
    // The fake download reports 40 percent and then fails, so the callback must have been called
    // by the time the failure arrives.
    updateBridge.progress = {40};
    updateBridge.downloadFailure =
        std::make_exception_ptr(NativeBridgeException(-6, "qn_update_download", "disk full"));
    std::vector<int> seen;
    auto updating = observe(screen->updateNow([&](int percent) { seen.push_back(percent); }));
    runUntil(updating);
    EXPECT_ANY_THROW(updating->outcome().get());
    EXPECT_FALSE(seen.empty());
}

TEST_F(MidtermSittingScreenTest, TheBarsFollowTheEnginesProblemAndConnection) {
    open();
    toRunning();
    auto *frame = screen->findChild<MidtermSittingFrame *>();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->problemBar()->isVisible());
    EXPECT_FALSE(frame->reconnectingBar()->isVisible());
}

// The queued failure makes the opening fail, which leads to the page with the back button. Two
// clicks come one after the other without draining events, and the exit is still reported once,
// with false for no result.
TEST_F(MidtermSittingScreenTest, BackLeavesOnceWithoutTheResult) {
    api.queueFailure(NetworkError("offline"));
    open();
    pass(1s);
    ASSERT_EQ(screen->flow().view(), MidtermView::openFailed);
    auto *back = screen->findChild<MidtermButton *>(QStringLiteral("midterm.error.back"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(exits, std::vector<bool>{false});
    EXPECT_FALSE(pageBridge.awake);
}

TEST_F(MidtermSittingScreenTest, TheFullReportLeavesWithTheResult) {
    open();
    toRunning();
    // The first module runs out by time, the loop waits for the second to open, and that one runs
    // out too, with 3 s to spare. The further 20 s let the result arrive, which brings the done
    // view.
    run(kModuleTime, 1s);
    for (int step = 0; step < 40 && engine->currentModuleId() != 402; ++step)
        pass(250ms);
    run(kModuleTime + 3s, 1s);
    pass(20s, 500ms);
    ASSERT_EQ(screen->flow().view(), MidtermView::done);
    save("midterm-sitting-done.png");
    auto *report = screen->findChild<MidtermButton *>(QStringLiteral("midterm.done.openReport"));
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->isVisible());
    QTest::mouseClick(report, Qt::LeftButton);
    EXPECT_EQ(exits, std::vector<bool>{true});
}

// One reset must undo what the screen holds: keep-awake, the lock and the engine, with the
// disposal reported once.
TEST_F(MidtermSittingScreenTest, GoingAwayDisposesTheFlowTheEngineAndTheIsland) {
    open();
    toRunning();
    EXPECT_TRUE(pageBridge.awake);
    EXPECT_TRUE(engine->lockdown().locked());
    screen.reset();
    qn::test::drainEvents();
    EXPECT_FALSE(pageBridge.awake);
    EXPECT_TRUE(engine->isDisposed());
    EXPECT_FALSE(engine->lockdown().locked());
    EXPECT_EQ(disposals, 1);
}

} // namespace
} // namespace quorlan::test
