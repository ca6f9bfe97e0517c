/*
 * Runs the flow's real pages on top of the controller, the way a student would: clicking buttons
 * found by object name, typing codes and letting fake time pass. Two bridges are in play:
 * pageBridge answers what the pages ask, that is the pre-check, closing a program and keep-awake,
 * while the fixture's native bridge serves the engine's lock and the watch for leaving the window.
 * showHost must come before the pages are used, and pass is needed after an action whose answer
 * takes fake time. The exam runner is a plain label, counted to see when a new one is built.
 */
#include "app_look.h"
#include "fake_precheck_bridge.h"
#include "features/midterm/access_code_field.h"
#include "features/midterm/midterm_button.h"
#include "features/midterm/midterm_chip_button.h"
#include "features/midterm/midterm_code_screen.h"
#include "features/midterm/midterm_flow.h"
#include "features/midterm/midterm_flow_running.h"
#include "features/midterm/midterm_overlay_notice.h"
#include "features/midterm/midterm_overlay_warning.h"
#include "features/midterm/midterm_precheck_screen.h"
#include "features/midterm/midterm_status_terminated.h"
#include "midterm_flow_fixture.h"
#include "test_output.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace quorlan::test {
namespace {

// The page's pre-check, the close of a listed program and keep-awake, as the
// flow's pages ask for them.
class FakeFlowBridge final : public FakePrecheckBridge {
public:
    std::vector<bool> awake;
    bool awakeFails = false;
    void keepAwake(bool on) override {
        // Recorded before the throw, so awake lists what was asked for and not what succeeded.
        awake.push_back(on);
        if (awakeFails)
            throw std::runtime_error("no inhibitor");
    }
    // The latest request counts; with none made yet the answer is false.
    bool isAwake() const { return !awake.empty() && awake.back(); }
};

class MidtermFlowHostTest : public MidtermFlowTest {
protected:
    MidtermFlowHostTest() {
        useAppLook();
        pageBridge.report = FakePrecheckBridge::ready();
    }
    void TearDown() override {
        // The host works on the controller by reference, so it has to go before the base tear-down
        // destroys the controller.
        host.reset();
        qn::test::drainEvents();
        MidtermFlowTest::TearDown();
    }

    void showHost() {
        MidtermFlowActions actions;
        actions.buildRunner = [this](const MidtermRunnerSlots &runnerSlots) -> QWidget * {
            ++runnersBuilt;
            EXPECT_EQ(runnerSlots.engine.get(), engine.get());
            auto *runner = new QLabel(QStringLiteral("The exam runner"));
            runner->setObjectName(QStringLiteral("test.runner"));
            runner->setAlignment(Qt::AlignCenter);
            runner->setStyleSheet(QStringLiteral("background: #eef2f7; font-size: 20px;"));
            return runner;
        };
        actions.exit = [this] { ++exits; };
        actions.openReport = [this] { ++reports; };
        actions.updateNow = [](MidtermUpdateRequiredScreen::ProgressCallback) -> QCoro::Task<> {
            co_return;
        };
        host = std::make_unique<MidtermFlow>(*flow, pageBridge, time, std::move(actions));
        host->resize(1100, 760);
        host->show();
        settle();
    }
    // Lets the store and the events catch up without moving fake time, so right after showHost the
    // flow is still on the opening page.
    void settle() {
        settleStore();
        qn::test::drainEvents();
    }
    // Runs fake time in steps, letting the pages and the store answer.
    void pass(std::chrono::microseconds total, std::chrono::microseconds step = 120ms) {
        run(total, step);
        qn::test::drainEvents();
    }
    template <typename T> T *find(const QString &key) const { return host->findChild<T *>(key); }
    QString pageKey() const { return QString::fromUtf8(host->pageKey()); }
    void save(const char *name) {
        qn::test::drainEvents();
        host->grab().save(qn::test::testOutputPath(QString::fromLatin1(name)));
    }
    void typeCode(const QString &code) {
        auto *screen = find<MidtermCodeScreen>(QStringLiteral("midterm.page.code"));
        ASSERT_NE(screen, nullptr);
        // A refused code stays in the field, and a full field takes no more digits, so it is
        // emptied before typing.
        screen->field()->editor()->clear();
        QTest::keyClicks(screen->field()->editor(), code);
        QTest::mouseClick(find<MidtermButton>(QStringLiteral("code.submit")), Qt::LeftButton);
        pass(1s);
    }
    // Rules, code and pre-check through the pages, up to the running exam.
    void reachRunning() {
        showHost();
        pass(1s);
        QTest::mouseClick(find<MidtermButton>(QStringLiteral("rules.continue")), Qt::LeftButton);
        typeCode(QString::fromLatin1(kCode));
        pass(1s);
        QTest::mouseClick(find<MidtermButton>(QStringLiteral("precheck.lock")), Qt::LeftButton);
        pass(2s, 250ms);
        ASSERT_EQ(pageKey(), QStringLiteral("running"));
    }

    FakeFlowBridge pageBridge;
    std::unique_ptr<MidtermFlow> host;
    int runnersBuilt = 0;
    int exits = 0;
    int reports = 0;
};

TEST_F(MidtermFlowHostTest, AWrongCodeThenTheRightOneThroughThePages) {
    showHost();
    EXPECT_EQ(pageKey(), QStringLiteral("opening"));
    EXPECT_TRUE(pageBridge.isAwake()); // from the moment the flow is shown
    save("flow-opening.png");
    pass(1s);
    EXPECT_EQ(pageKey(), QStringLiteral("rules"));
    QTest::mouseClick(find<MidtermButton>(QStringLiteral("rules.continue")), Qt::LeftButton);
    EXPECT_EQ(pageKey(), QStringLiteral("code"));

    typeCode(QStringLiteral("111111"));
    EXPECT_EQ(pageKey(), QStringLiteral("code"));
    auto *screen = find<MidtermCodeScreen>(QStringLiteral("midterm.page.code"));
    ASSERT_TRUE(screen->errorText());
    save("flow-code-wrong.png");

    typeCode(QString::fromLatin1(kCode));
    EXPECT_EQ(pageKey(), QStringLiteral("precheck"));
    // One request in all: the page changes from opening to pre-check must not ask again while the
    // flow still wants the computer awake.
    EXPECT_EQ(pageBridge.awake, std::vector<bool>{true});
}

TEST_F(MidtermFlowHostTest, AFailingPrecheckListsAProgramAndClosingItLetsTheLockRun) {
    PrecheckReport busy = FakePrecheckBridge::ready();
    busy.ok = false;
    busy.apps = {FakePrecheckBridge::app("discord", "Discord", true)};
    pageBridge.report = busy;
    // Imitates the program going away: the next pre-check finds nothing in the way.
    pageBridge.onClose = [this](const std::string &) {
        pageBridge.report = FakePrecheckBridge::ready();
    };
    showHost();
    pass(1s);
    QTest::mouseClick(find<MidtermButton>(QStringLiteral("rules.continue")), Qt::LeftButton);
    typeCode(QString::fromLatin1(kCode));
    ASSERT_EQ(pageKey(), QStringLiteral("precheck"));
    auto *lock = find<MidtermButton>(QStringLiteral("precheck.lock"));
    EXPECT_FALSE(lock->isTappable());
    save("flow-precheck-program.png");

    // The button's name carries the exe, discord, and not the shown name, Discord.
    QTest::mouseClick(find<MidtermButton>(QStringLiteral("precheck.row.app:discord.close")),
                      Qt::LeftButton);
    pass(250ms);
    EXPECT_EQ(pageBridge.closed, std::vector<std::string>{"discord"});
    // lock was looked up before the program was closed, so the page must update that same button
    // in place and not rebuild it.
    EXPECT_TRUE(lock->isTappable());
    QTest::mouseClick(lock, Qt::LeftButton);
    pass(2s, 250ms);
    EXPECT_EQ(pageKey(), QStringLiteral("running"));
    EXPECT_EQ(runnersBuilt, 1);
    EXPECT_TRUE(engine->lockdown().locked());
    EXPECT_TRUE(pageBridge.isAwake());
    save("flow-running.png");
}

TEST_F(MidtermFlowHostTest, TheMidtermRunsToItsClosingPageAndLetsTheComputerSleep) {
    reachRunning();
    run(kModuleTime, 1s);
    // Waits in small steps, at most 40 or 10 s, for the second module, whose id is 402; the
    // transition page lies in between.
    for (int step = 0; step < 40 && engine->currentModuleId() != 402; ++step)
        pass(250ms);
    EXPECT_EQ(pageKey(), QStringLiteral("running"));
    EXPECT_EQ(runnersBuilt, 2); // a fresh runner after the transition page
    // The second module runs out here, with 3 s to spare. The 20 s after it let the ending
    // complete and the closing page appear.
    run(kModuleTime + 3s, 1s);
    pass(20s, 500ms);
    EXPECT_EQ(pageKey(), QStringLiteral("done"));
    EXPECT_FALSE(engine->lockdown().locked());
    EXPECT_FALSE(pageBridge.isAwake());
    save("flow-done.png");
    QTest::mouseClick(find<MidtermButton>(QStringLiteral("midterm.done.back")), Qt::LeftButton);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(host->hasExited());
}

TEST_F(MidtermFlowHostTest, LeavingTheWindowTooOftenEndsOnTheTerminatedPage) {
    reachRunning();
    native.away = true;
    pass(500ms, 250ms);
    // The same page object is kept through leaving and coming back, since the warning and the
    // notice both belong to it. The cast gives null if another kind of page is up.
    auto *running = qobject_cast<MidtermRunningView *>(host->page());
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(running->warning()->isVisible());
    EXPECT_EQ(running->warning()->chancesText(), QStringLiteral("2 chances left"));
    save("flow-away.png");
    native.away = false;
    pass(500ms, 250ms);
    EXPECT_FALSE(running->warning()->isVisible());
    EXPECT_TRUE(running->notice()->isVisible());
    save("flow-notice.png");
    QTest::mouseClick(running->notice()->gotIt(), Qt::LeftButton);
    qn::test::drainEvents();
    EXPECT_FALSE(running->notice()->isVisible());

    // A second, longer absence: 7 s away is enough to end the midterm. The computer may sleep from
    // the terminated page on, before the closing page is shown.
    native.away = true;
    pass(7s, 250ms);
    EXPECT_EQ(pageKey(), QStringLiteral("terminated"));
    EXPECT_FALSE(pageBridge.isAwake());
    save("flow-terminated.png");
    pass(6s, 500ms);
    EXPECT_EQ(pageKey(), QStringLiteral("done"));
}

TEST_F(MidtermFlowHostTest, AKeepAwakeThatFailsIsIgnored) {
    pageBridge.awakeFails = true;
    showHost();
    pass(1s);
    EXPECT_EQ(pageKey(), QStringLiteral("rules"));
    // keepsAwake tells what the flow wants, which stays true although the bridge threw.
    EXPECT_TRUE(host->keepsAwake());
}

TEST_F(MidtermFlowHostTest, GoingAwayLetsTheComputerSleep) {
    showHost();
    pass(1s);
    EXPECT_TRUE(pageBridge.isAwake());
    // The next check runs without draining events, so the release has to happen while the host is
    // being destroyed. The tear-down then resets an empty pointer, which does nothing.
    host.reset();
    EXPECT_FALSE(pageBridge.isAwake());
}

} // namespace
} // namespace quorlan::test
