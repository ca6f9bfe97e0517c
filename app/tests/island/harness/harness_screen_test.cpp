/*
 * Shows the harness screen over a scripted island host, checks its controls and the results it
 * gives, and saves pictures of it. Each test calls makeScreen first and then moves the fake time
 * forward by hand, so delays and time limits pass without real waiting. The scripted host plays
 * the page's side: it sends messages in and keeps what the screen sends back.
 */
#include "app_look.h"
#include "core/async/detached.h"
#include "fake_time.h"
#include "island/harness/harness_island_area.h"
#include "island/harness/harness_screen.h"
#include "scripted_island_host.h"
#include "test_output.h"
#include "uikit/controls/app_button.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorlan::island {
namespace {

using namespace std::chrono_literals;
using test::ScriptedIslandHost;

// Accepts each call and changes nothing on the machine, so the lockdown controls can be worked in
// a test.
struct QuietLockdown final : HarnessLockdown {
    std::string enter() override { return "{}"; }
    void exit() override {}
    bool heartbeat() override { return true; }
    std::string source() override { return "NativeBridge 1.4.0"; }
};

class HarnessScreenTest : public ::testing::Test {
protected:
    // The setup function runs inside the host factory, after the default delay is set, so a test
    // can override that delay or any other setting before the host is used. The factory keeps its
    // own copy of it because it can be called after this method has returned.
    HarnessScreen &makeScreen(bool withLockdown, std::function<void(ScriptedIslandHost &)> setup) {
        quorlan::test::useAppLook();
        auto controller = std::make_unique<HarnessController>(HarnessServices{
            .hostFactory =
                [this, setup](IslandKind) {
                    auto host = std::make_unique<ScriptedIslandHost>(time);
                    host->showDelay = 9ms;
                    setup(*host);
                    // Taken before the move, which leaves the local pointer empty. The test only
                    // borrows the host, so this pointer is good only while the new owner keeps it
                    // alive.
                    scripted = host.get();
                    return std::unique_ptr<IslandHost>(std::move(host));
                },
            .lockdown = withLockdown ? std::make_unique<QuietLockdown>() : nullptr,
            .outputFolder = dir.path(),
            .timers = time,
            .stopwatch = time,
            .clock = time,
            .runtimeVersion = {},
        });
        controller->setEnvironment({"linux", "Debian GNU/Linux 12", "6.4.2", true, "software"});
        screen = std::make_unique<HarnessScreen>(std::move(controller));
        // The first test reads this size back from the results as the logical width and height.
        screen->resize(1400, 900);
        screen->show();
        return *screen;
    }

    void save(const QString &name) {
        // Lets queued layout and update events run, so the picture shows the current state.
        QCoreApplication::processEvents();
        EXPECT_TRUE(screen->grab().save(qn::test::testOutputPath(name + QStringLiteral(".png"))));
    }

    quorlan::test::FakeTime time;
    QTemporaryDir dir;
    ScriptedIslandHost *scripted = nullptr;
    // Declared last and so destroyed first, while the time and folder its controller was given
    // still exist.
    std::unique_ptr<HarnessScreen> screen;
};

TEST_F(HarnessScreenTest, InteractiveWithSelectionPowerEventsAndLockdown) {
    HarnessScreen &view = makeScreen(true, [](ScriptedIslandHost &) {});
    time.advance(5s);
    HarnessController &controller = view.controller();
    ASSERT_EQ(controller.phase(), HarnessPhase::interactive);
    controller.toggleLockdown();
    controller.setChecklistItem("render", true);
    controller.onPowerCall("suspending");
    controller.onPowerCall("resumed");
    time.advance(3s);
    // The selection starts at x 120 and y 20, too near the top for the button to fit above it, so
    // the button is expected at x 120 and y 0.
    scripted->say(SelectionMessage("sel-1", controller.modules()[0].questions[0].id, "passage", 0,
                                   4, "word", IslandRect(120, 20, 90, 18)));
    controller.writeResults();
    QCoreApplication::processEvents();

    auto *area = view.findChild<HarnessIslandArea *>();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->highlightButton()->isVisible());
    // The button sits at the top edge, not above the area.
    EXPECT_EQ(area->highlightButton()->y(), 0);
    EXPECT_EQ(area->highlightButton()->x(), 120);
    save(QStringLiteral("island_harness_interactive"));
    // The lower half of the side panel: sleep and wake checks, then the log.
    auto *side = view.findChild<QScrollArea *>();
    ASSERT_NE(side, nullptr);
    side->verticalScrollBar()->setValue(side->verticalScrollBar()->maximum());
    save(QStringLiteral("island_harness_interactive_log"));
    area->highlightButton()->activate();
    const Json display = controller.resultsJson()["display"];
    EXPECT_EQ(display["logicalWidth"], 1400.0);
    EXPECT_EQ(display["logicalHeight"], 900.0);
    EXPECT_EQ(display["renderer"], "software");
    EXPECT_EQ(scripted->last<AnnotApplyMessage>()->selectionId(), "sel-1");
}

TEST_F(HarnessScreenTest, FailedStartAndNoLockdown) {
    HarnessScreen &view =
        makeScreen(false, [](ScriptedIslandHost &host) { host.saysReady = false; });
    // Enough fake time for the controller to give up on a host that never says it is ready.
    time.advance(31s);
    ASSERT_EQ(view.controller().phase(), HarnessPhase::failed);
    QCoreApplication::processEvents();
    // Without this flag the test would pass when no button has the label.
    bool found = false;
    for (auto *button : view.findChildren<AppButton *>()) {
        if (button->label() == "Lockdown not in this build") {
            found = true;
            EXPECT_FALSE(button->isLive());
        }
    }
    EXPECT_TRUE(found);
    save(QStringLiteral("island_harness_failed"));
}

} // namespace
} // namespace quorlan::island
