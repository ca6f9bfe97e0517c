// The calculator panel: its frame and tabs, the island behind the loading
// veil, the built-in calculator once the island fails, enlarging, tab
// switches reaching the page, and closing that only hides the island.
#include "desmos_test_support.h"
#include "exam/runner/runner_tools.h"
#include "exam/tools/desmos_panel.h"
#include "exam/tools/scientific_calculator.h"
#include "island/unavailable_island_host.h"
#include "tools_test_support.h"

#include <gtest/gtest.h>

namespace quorlan::sitting {
namespace {

using namespace std::chrono_literals;
using test::DesmosRig;
using test::ScriptedIslandHost;

class DesmosPanelTest : public ::testing::Test {
protected:
    DesmosPanelTest() {
        test::useAppLook();
        window.resize(900, 760);
        test::paintBackdrop(window);
    }

    // The window owns the panel as its Qt parent, so tests needn't delete it. Showing the panel
    // also opens the controller, which is why no test here calls open() itself.
    DesmosPanel *show(DesmosRig &rig, bool scientificOnly = false) {
        panel = new DesmosPanel(*rig.controller, tools, scientificOnly, &window);
        panel->show();
        return panel;
    }

    // Searches the whole tree below the window and gives null when no widget has both the name and
    // the type T. Tests use that null to prove that a part was not built or has been removed.
    template <typename T = QWidget> T *key(const QString &name) const {
        return window.findChild<T *>(name);
    }

    // The window stays hidden until a test first takes a picture.
    void picture(const QString &name) {
        window.show();
        test::savePicture(window, name);
    }

    static DesmosRig scriptedRigFor() {
        return DesmosRig([](TimerScheduler &) { return std::make_unique<ScriptedIslandHost>(); });
    }

    // Separate from the rig's clock, so running out the island's time-out doesn't move the tools'
    // time.
    test::FakeTime toolTime;
    RunnerTools tools{toolTime};
    // Declared after the tools so that it is destroyed before them, taking with it any panel that
    // still refers to them.
    QWidget window;
    DesmosPanel *panel = nullptr;
};

// Nothing is settled until the end, because the fake would then answer and the veil would be gone
// before it could be checked.
TEST_F(DesmosPanelTest, LoadingShowsTheIslandBehindTheVeil) {
    DesmosRig rig = DesmosRig::withFake();
    show(rig);
    EXPECT_EQ(rig.controller->status(), DesmosStatus::loading);
    EXPECT_EQ(panel->objectName(), QStringLiteral("panel.calculator"));
    EXPECT_EQ(panel->geometry(), QRect(16, 80, 460, 560));
    EXPECT_EQ(panel->accessibleName(), QStringLiteral("Calculator"));
    ASSERT_NE(key(QStringLiteral("runner.calculatorIsland")), nullptr);
    ASSERT_NE(key(QStringLiteral("calc.island")), nullptr);
    EXPECT_NE(key(QStringLiteral("island.fake")), nullptr);
    ASSERT_NE(key(QStringLiteral("calc.loading")), nullptr);
    // A widget's geometry is relative to its parent and rect() starts at 0,0, so equality means
    // the veil fills the body exactly.
    EXPECT_EQ(key(QStringLiteral("calc.loading"))->geometry(), panel->calculatorBody()->rect());
    EXPECT_EQ(key(QStringLiteral("calc.scientific")), nullptr);
    ASSERT_NE(panel->tabs(), nullptr);
    EXPECT_EQ(key<RunnerPressable>(QStringLiteral("calc.tab.graphing"))->selected(), true);
    EXPECT_EQ(key<RunnerPressable>(QStringLiteral("calc.tab.scientific"))->selected(), false);
    EXPECT_EQ(key<RunnerPressable>(QStringLiteral("calc.enlarge"))->label(),
              QStringLiteral("Enlarge calculator"));
    picture(QStringLiteral("desmos_panel_loading"));
    rig.settle(); // lets the fake's opening end
}

TEST_F(DesmosPanelTest, ReadyLiftsTheVeil) {
    DesmosRig rig = DesmosRig::withFake();
    show(rig);
    // Runs the fake's opening, the init and its ready answer in one go, with no time passing.
    rig.settle();
    EXPECT_EQ(rig.controller->status(), DesmosStatus::ready);
    EXPECT_EQ(key(QStringLiteral("calc.loading")), nullptr);
    EXPECT_NE(key(QStringLiteral("island.fake")), nullptr);
    picture(QStringLiteral("desmos_panel_ready"));
}

TEST_F(DesmosPanelTest, FailedIslandFallsBackToTheScientificCalculatorUntilALateReady) {
    DesmosRig rig = scriptedRigFor();
    show(rig);
    rig.time.advance(35s);
    EXPECT_EQ(rig.controller->status(), DesmosStatus::failed);
    ASSERT_NE(key<ScientificCalculator>(QStringLiteral("calc.scientific")), nullptr);
    // The island's view is taken out of the tree, not merely covered by the built-in calculator.
    EXPECT_EQ(key(QStringLiteral("calc.island")), nullptr);
    EXPECT_EQ(key(QStringLiteral("calc.loading")), nullptr);
    EXPECT_EQ(key(QStringLiteral("calc.scientific"))->geometry(), panel->calculatorBody()->rect());
    picture(QStringLiteral("desmos_panel_failed"));
    // A late ready brings the island back.
    rig.scripted().page(island::DesmosReadyMessage("1.11"));
    // The ready is handled on a later turn, and only then does the panel swap its body back.
    rig.settle();
    EXPECT_EQ(key(QStringLiteral("calc.scientific")), nullptr);
    EXPECT_NE(key(QStringLiteral("island.scripted")), nullptr);
}

// A throwing open() fails without any wait: settle() advances the clock by zero, unlike the 35 s
// needed when a page stays silent.
TEST_F(DesmosPanelTest, HostThatCannotOpenShowsTheFallbackAtOnce) {
    DesmosRig rig([](TimerScheduler &) { return std::make_unique<ScriptedIslandHost>(true); });
    show(rig);
    rig.settle();
    EXPECT_NE(key(QStringLiteral("calc.scientific")), nullptr);
}

// This host crashes at once, which the controller treats as loading. The veil therefore stays over
// the notice until the time-out brings the fallback.
TEST_F(DesmosPanelTest, CopyWithoutPagesShowsItsNoticeBehindTheVeilThenTheFallback) {
    DesmosRig rig([](TimerScheduler &) {
        return std::make_unique<island::UnavailableIslandHost>(island::IslandKind::desmos);
    });
    show(rig);
    rig.settle();
    auto *notice = key<island::IslandPlaceholder>(QStringLiteral("island.unavailable"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("No island build: ")));
    EXPECT_NE(key(QStringLiteral("calc.loading")), nullptr);
    rig.time.advance(35s);
    EXPECT_EQ(key(QStringLiteral("island.unavailable")), nullptr);
    EXPECT_NE(key(QStringLiteral("calc.scientific")), nullptr);
}

TEST_F(DesmosPanelTest, ScientificOnlyHasItsTitleNoTabsAndAsksForTheScientificCalculator) {
    DesmosRig rig = DesmosRig::withFake();
    show(rig, true);
    rig.settle();
    EXPECT_EQ(panel->accessibleName(), QStringLiteral("Scientific Calculator"));
    EXPECT_EQ(panel->tabs(), nullptr);
    EXPECT_EQ(key(QStringLiteral("calc.tab.graphing")), nullptr);
    // The close button's name ends in the panel's title, so it differs from the
    // "panel.close.Calculator" of the panel with tabs.
    EXPECT_NE(key(QStringLiteral("panel.close.Scientific Calculator")), nullptr);
    const auto *init =
        dynamic_cast<const island::DesmosInitMessage *>(rig.fake().posted().at(0).get());
    // The mode is checked in the init itself, so the page starts as scientific and needs no switch
    // afterwards.
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->mode(), "scientific");
    // The tools' tab does not matter here.
    tools.setCalculatorTab(CalculatorTab::graphing);
    EXPECT_EQ(rig.controller->mode(), "scientific");
    picture(QStringLiteral("desmos_panel_scientific_only"));
}

TEST_F(DesmosPanelTest, TappingATabSwitchesTheToolsAndThePage) {
    DesmosRig rig = DesmosRig::withFake();
    show(rig);
    rig.settle();
    // The tap changes the tools' tab, and the panel passes that on to the controller. The
    // calculator is ready, so the mode is posted within this call and no settle() is needed.
    key<RunnerPressable>(QStringLiteral("calc.tab.scientific"))->activate();
    EXPECT_EQ(tools.calculatorTab(), CalculatorTab::scientific);
    EXPECT_EQ(key<RunnerPressable>(QStringLiteral("calc.tab.scientific"))->selected(), true);
    EXPECT_EQ(key<RunnerPressable>(QStringLiteral("calc.tab.graphing"))->selected(), false);
    ASSERT_EQ(rig.fake().posted().size(), 2u);
    const auto *mode =
        dynamic_cast<const island::DesmosModeMessage *>(rig.fake().posted()[1].get());
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->mode(), "scientific");
    // The same tab again sends nothing.
    key<RunnerPressable>(QStringLiteral("calc.tab.scientific"))->activate();
    EXPECT_EQ(rig.fake().posted().size(), 2u);
    picture(QStringLiteral("desmos_panel_scientific_tab"));
    // The tabs are keys too: Enter on the focused tab picks it.
    auto *graphing = key<RunnerPressable>(QStringLiteral("calc.tab.graphing"));
    graphing->setFocus();
    // A focus policy is a set of flags, so the Tab bit is masked out; a policy that also accepts
    // clicks passes too.
    EXPECT_EQ(graphing->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    test::pressKey(graphing, Qt::Key_Return);
    EXPECT_EQ(tools.calculatorTab(), CalculatorTab::graphing);
    // The init, the switch to scientific and the switch back.
    ASSERT_EQ(rig.fake().posted().size(), 3u);
    EXPECT_EQ(dynamic_cast<const island::DesmosModeMessage &>(*rig.fake().posted()[2]).mode(),
              "graphing");
}

TEST_F(DesmosPanelTest, EnlargingKeepsThePlaceAndSwapsTheButton) {
    DesmosRig rig = DesmosRig::withFake();
    show(rig);
    rig.settle();
    // The drag runs from 100,100 to 140,120, which is 40 right and 20 down, so the panel's corner
    // goes from 16,80 to 56,100. Enlarging and shrinking must keep that corner and change only the
    // size, 460 by 560 to 720 by 700 and back.
    panel->dragStart(QPointF(100, 100));
    panel->dragUpdate(QPointF(140, 120));
    panel->dragEnd();
    key<RunnerPressable>(QStringLiteral("calc.enlarge"))->activate();
    // The title bar's old buttons go on the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tools.calculatorEnlarged());
    EXPECT_EQ(panel->geometry(), QRect(56, 100, 720, 700));
    EXPECT_EQ(key<RunnerPressable>(QStringLiteral("calc.enlarge"))->label(),
              QStringLiteral("Shrink calculator"));
    key<RunnerPressable>(QStringLiteral("calc.enlarge"))->activate();
    // Needed after each swap: the old button has the same object name, and until it is really
    // deleted the lookup could return it with the old label.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel->geometry(), QRect(56, 100, 460, 560));
    EXPECT_EQ(key<RunnerPressable>(QStringLiteral("calc.enlarge"))->label(),
              QStringLiteral("Enlarge calculator"));
}

TEST_F(DesmosPanelTest, CloseTogglesTheToolAndReopeningOnlyShowsTheIslandAgain) {
    DesmosRig rig = scriptedRigFor();
    // The close button toggles the tool, so the tool has to be open first or the tap would open
    // it.
    tools.toggleCalculator();
    show(rig);
    // Both messages are needed: the first brings the init, and the second makes the controller
    // ready so that a later mode change is posted.
    rig.scripted().page(island::ReadyMessage("scripted", 1));
    rig.scripted().page(island::DesmosReadyMessage("1.11"));
    rig.settle();
    key<RunnerPressable>(QStringLiteral("panel.close.Calculator"))->activate();
    EXPECT_FALSE(tools.calculatorOpen());
    // Stands for the runner removing the closed panel. The controller and its host belong to the
    // rig and live on; the island has only been hidden by now.
    delete panel;
    EXPECT_EQ(rig.scripted().visibility, (std::vector<bool>{true, false}));
    // Changes while closed reach neither the page nor a panel.
    tools.setCalculatorTab(CalculatorTab::scientific);
    // The panel is what carries tab changes to the controller, so with none alive the controller
    // keeps its old mode. The new panel hands over the tools' tab when it opens.
    EXPECT_EQ(rig.controller->mode(), "graphing");
    show(rig);
    rig.settle();
    EXPECT_EQ(rig.scripted().visibility, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(rig.scripted().opens, 1);
    EXPECT_EQ(rig.factoryCalls, 1);
    // One init for the island's life; the reopening only switched the mode.
    EXPECT_EQ(rig.scripted().postedTypes(),
              (std::vector<std::string>{"desmos.init", "desmos.mode"}));
    // The controller stayed ready while closed, so the new panel shows the island with no veil.
    EXPECT_EQ(key(QStringLiteral("calc.loading")), nullptr);
}

} // namespace
} // namespace quorlan::sitting
