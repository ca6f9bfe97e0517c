// The floating panel: dragged by its title bar within the window, resized
// by its grip down to its least size, a new default size taken where it
// stands, and its frame drawn light and dark.
#include "app_look.h"
#include "exam/runner/runner_icons_glyph.h"
#include "exam/tools/floating_panel.h"
#include "test_output.h"
#include "tools_test_support.h"

#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <vector>

namespace quorlan::sitting {
namespace {

// Drives a floating panel in two ways: by calling its drag and resize methods with pointer
// positions, and by sending mouse events to its title bar and grip. Both work from the point where
// the gesture began, so a new position or size is the starting one plus the pointer's total
// movement. The tests share one configuration, with the panel at (260, 130), sized 360 by 420 and
// no smaller than 260 by 220, and their expected numbers follow from it. Later tests give a living
// panel a new configuration and draw it.
FloatingPanelConfig notesLike() {
    FloatingPanelConfig config;
    config.title = QStringLiteral("Notes");
    config.initialRect = QRectF(260, 130, 360, 420);
    config.minSize = QSizeF(260, 220);
    config.panelKey = QStringLiteral("panel.notes");
    return config;
}

// Takes a global point because the target moves or grows with the panel during a gesture; the
// local position is worked out anew for each event. Delivery is synchronous, so the event can live
// on the stack.
void send(QWidget *target, QEvent::Type type, Qt::MouseButton button, QPointF global) {
    // On release the button is no longer among those held, as in a real Qt event.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, target->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Gives each test a fresh 1000 by 700 window with one panel in it. The window is not shown, which
// geometry and directly sent events do not need.
class FloatingPanelTest : public ::testing::Test {
protected:
    FloatingPanelTest() {
        test::useAppLook();
        window.resize(1000, 700);
        panel = new FloatingPanel(notesLike(), new QLabel(QStringLiteral("body")), &window);
    }

    QWidget window;
    // Owned by the window as its child, so the fixture does not delete it.
    FloatingPanel *panel;
};

TEST_F(FloatingPanelTest, StartsAtItsDefaultRectangle) {
    EXPECT_EQ(panel->panelPos(), QPointF(260, 130));
    EXPECT_EQ(panel->panelSize(), QSizeF(360, 420));
    EXPECT_EQ(panel->geometry(), QRect(260, 130, 360, 420));
    EXPECT_EQ(panel->objectName(), QStringLiteral("panel.notes"));
    EXPECT_EQ(panel->accessibleName(), QStringLiteral("Notes"));
    // The close button's key ends in the panel's title, so a test with another title has to look
    // for another key.
    auto *close = panel->findChild<RunnerPressable *>(QStringLiteral("panel.close.Notes"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->label(), QStringLiteral("Close Notes"));
    EXPECT_NE(panel->findChild<QWidget *>(QStringLiteral("panel.titlebar")), nullptr);
    EXPECT_NE(panel->findChild<QWidget *>(QStringLiteral("panel.grip")), nullptr);
}

TEST_F(FloatingPanelTest, DragIsClampedToTheWindow) {
    struct Row {
        QSize window;
        QPointF to; // where the pointer, grabbed at (270, 140), is moved
        QPointF pos;
    };
    // The panel moves by the pointer's distance from (270, 140): going to (370, 240) adds 100 each
    // way and gives (360, 230). The limits are 0 at the left and top, the window's width less 120
    // and its height less 60. In a window 100 wide the right limit is 100 - 120 = -20, below the
    // left limit of 0, and the right one wins.
    const std::vector<Row> table = {
        {{1000, 700}, {370, 240}, {360, 230}},
        {{1000, 700}, {5000, 140}, {880, 130}}, // right: W - 120
        {{1000, 700}, {270, 5000}, {260, 640}}, // down: H - 60
        {{1000, 700}, {-500, -500}, {0, 0}},    // left and up: 0
        {{100, 700}, {400, 140}, {-20, 130}},   // narrow window: -20 whatever the drag
        {{100, 700}, {-400, 140}, {-20, 130}},
    };
    for (const Row &row : table) {
        QWidget host;
        host.resize(row.window);
        // Declared after its host so that it is destroyed first and leaves the host's children;
        // otherwise the host would try to delete an object on the stack.
        FloatingPanel moved(notesLike(), new QLabel, &host);
        moved.dragStart({270, 140});
        moved.dragUpdate(row.to);
        moved.dragEnd();
        EXPECT_EQ(moved.panelPos(), row.pos) << row.to.x() << "," << row.to.y();
        moved.dragUpdate({0, 0}); // no drag under way: nothing moves
        EXPECT_EQ(moved.panelPos(), row.pos);
    }
}

TEST_F(FloatingPanelTest, TitleBarDragsWithTheMouseAndIgnoresRightClicks) {
    QWidget *bar = panel->findChild<QWidget *>(QStringLiteral("panel.titlebar"));
    ASSERT_NE(bar, nullptr);
    // Taken once, before any movement: the bar travels with the panel, so mapping again later
    // would give another point.
    const QPointF start = bar->mapToGlobal(QPointF(40, 10));
    send(bar, QEvent::MouseButtonPress, Qt::RightButton, start);
    send(bar, QEvent::MouseMove, Qt::RightButton, start + QPointF(50, 50));
    send(bar, QEvent::MouseButtonRelease, Qt::RightButton, start + QPointF(50, 50));
    // The full press, move and release with the right button must leave the panel at its start.
    EXPECT_EQ(panel->panelPos(), QPointF(260, 130));
    send(bar, QEvent::MouseButtonPress, Qt::LeftButton, start);
    send(bar, QEvent::MouseMove, Qt::LeftButton, start + QPointF(-100, 30));
    send(bar, QEvent::MouseButtonRelease, Qt::LeftButton, start + QPointF(-100, 30));
    // The start plus the movement: 260 - 100 = 160 and 130 + 30 = 160.
    EXPECT_EQ(panel->panelPos(), QPointF(160, 160));
}

TEST_F(FloatingPanelTest, WindowShrinkLeavesADraggedPanelWhereItWas) {
    panel->dragStart({270, 140});
    panel->dragUpdate({5000, 140});
    panel->dragEnd();
    window.resize(400, 300);
    // Limits apply during a drag and not on a window resize. In a window 400 wide a drag would
    // stop at 280, yet the panel stays at 880.
    EXPECT_EQ(panel->panelPos(), QPointF(880, 130));
}

TEST_F(FloatingPanelTest, GripResizesDownToTheLeastSizeAndBeyondTheWindow) {
    QWidget *grip = panel->findChild<QWidget *>(QStringLiteral("panel.grip"));
    ASSERT_NE(grip, nullptr);
    const QPointF start = grip->mapToGlobal(QPointF(8, 8));
    send(grip, QEvent::MouseButtonPress, Qt::LeftButton, start);
    send(grip, QEvent::MouseMove, Qt::LeftButton, start + QPointF(40, -20));
    // The grip's movement is added to the size at the press: 360 + 40 and 420 - 20.
    EXPECT_EQ(panel->panelSize(), QSizeF(400, 400));
    send(grip, QEvent::MouseMove, Qt::LeftButton, start + QPointF(-1000, -1000));
    EXPECT_EQ(panel->panelSize(), QSizeF(260, 220));
    send(grip, QEvent::MouseMove, Qt::LeftButton, start + QPointF(2000, 2000));
    // Still measured from the press: 360 + 2000 = 2360. Had the size been built up from the
    // previous move, which stopped at 260, this step of 3000 would give 3260. There is no upper
    // limit from the window.
    EXPECT_EQ(panel->panelSize(), QSizeF(2360, 2420));
    send(grip, QEvent::MouseButtonRelease, Qt::LeftButton, start);
    EXPECT_EQ(panel->panelPos(), QPointF(260, 130));
    // The grip has followed the resize and sits in the corner, one pixel in from the panel's edge.
    EXPECT_EQ(grip->geometry().bottomRight(), panel->rect().adjusted(1, 1, -1, -1).bottomRight());
}

TEST_F(FloatingPanelTest, NewDefaultSizeIsTakenWhereThePanelStands) {
    // Moves the panel by (30, 10) and enlarges it by 10 each way, so that its place and size
    // differ from the defaults before a new configuration arrives.
    panel->dragStart({270, 140});
    panel->dragUpdate({300, 150});
    panel->dragEnd();
    panel->resizeStart({0, 0});
    panel->resizeUpdate({10, 10});
    panel->resizeEnd();
    FloatingPanelConfig moved = notesLike();
    moved.initialRect = QRectF(16, 80, 360, 420); // place alone: nothing
    // The new default size equals the old default of 360 by 420, so the user's 370 by 430 stays.
    // The comparison is between defaults, not with the size now shown.
    panel->setConfig(moved);
    EXPECT_EQ(panel->panelPos(), QPointF(290, 140));
    EXPECT_EQ(panel->panelSize(), QSizeF(370, 430));
    FloatingPanelConfig enlarged = notesLike();
    enlarged.initialRect = QRectF(16, 80, 720, 700);
    // Here the default size itself changes, so it replaces the user's size, while the dragged
    // place is kept.
    panel->setConfig(enlarged);
    EXPECT_EQ(panel->panelPos(), QPointF(290, 140));
    EXPECT_EQ(panel->panelSize(), QSizeF(720, 700));
}

TEST_F(FloatingPanelTest, CloseButtonRunsOnCloseAndFollowsTheTitle) {
    int closes = 0;
    FloatingPanelConfig config = notesLike();
    config.title = QStringLiteral("Scientific Calculator");
    config.onClose = [&closes] { ++closes; };
    panel->setConfig(config);
    // Delivers pending deferred deletions at once. No event loop runs in this test, so a button
    // given to deleteLater would otherwise still be found under its old key below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *close =
        panel->findChild<RunnerPressable *>(QStringLiteral("panel.close.Scientific Calculator"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->label(), QStringLiteral("Close Scientific Calculator"));
    close->activate();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(panel->findChild<RunnerPressable *>(QStringLiteral("panel.close.Notes")), nullptr);
}

TEST_F(FloatingPanelTest, DrawsLightAndDarkFrames) {
    QWidget sheet;
    sheet.resize(860, 340);
    test::paintBackdrop(sheet);
    FloatingPanelConfig light = notesLike();
    light.initialRect = QRectF(30, 20, 360, 280);
    // The sheet takes ownership as parent, so the pointer need not be kept.
    new FloatingPanel(light, new QWidget, &sheet);
    FloatingPanelConfig dark = notesLike();
    dark.title = QStringLiteral("Scientific Calculator");
    dark.dark = true;
    // Placed beside the light panel, which ends at 390, so that both frames show in one picture.
    dark.initialRect = QRectF(440, 20, 380, 280);
    dark.trailing = PanelIconButtonConfig{&lucide::kMaximize2, QStringLiteral("Enlarge"), [] {},
                                          QStringLiteral("calc.enlarge")};
    new FloatingPanel(dark, new QWidget, &sheet);
    const QPixmap picture = sheet.grab();
    EXPECT_TRUE(picture.save(qn::test::testOutputPath(QStringLiteral("floating-panel.png"))));
}

} // namespace
} // namespace quorlan::sitting
