// The runner's tappable control and its overlay backdrop: what enables
// them, which pointer and key events they take, and what they pass on.
#include "event_loop.h"
#include "exam/runner/runner_style_no_selection.h"
#include "exam/runner/runner_style_pointer_sink.h"
#include "exam/runner/runner_style_pressable.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <vector>

namespace quorlan::sitting {
namespace {

// What reaches the element beneath a control: its parent.
class Beneath : public QWidget {
public:
    int clicks = 0;
    int keys = 0;
    int wheels = 0;

protected:
    // Qt offers a mouse, key or wheel event to the parent when the child ignores it, so a count
    // here means that the control let the event through. Only presses are counted, not releases.
    void mousePressEvent(QMouseEvent *) override { ++clicks; }
    void keyPressEvent(QKeyEvent *) override { ++keys; }
    void wheelEvent(QWheelEvent *) override { ++wheels; }
};

// Sends the enter event straight to the widget, so hover does not depend on where the real pointer
// is. No leave event follows, and the control goes on counting as hovered.
void hover(QWidget *widget) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &enter);
}

// Builds the event by hand to be able to mark it as a repeat from a held key. No release is sent,
// so a tap seen after this came from the press alone.
void sendKey(QWidget *widget, int key, bool repeat) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
    QCoreApplication::sendEvent(widget, &press);
}

void scroll(QWidget *widget) {
    // An angle of 120 is one notch of an ordinary mouse wheel.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
}

// Puts one enabled control inside a counting parent, in a window that is active before a test
// begins.
class RunnerPressableTest : public ::testing::Test {
protected:
    RunnerPressableTest() {
        beneath.resize(200, 100);
        control = new RunnerPressable(QStringLiteral("footer.next"), &beneath);
        control->setGeometry(10, 10, 80, 40);
        control->setLabel(QStringLiteral("Next"));
        control->setOnTap([this] { ++taps; });
        // Connected after the label and handler are set, so the changes made by that setup are not
        // in the list.
        QObject::connect(control, &RunnerPressable::stateChanged,
                         [this] { states.push_back(control->state()); });
        beneath.show();
        beneath.activateWindow();
        // A widget has focus only while its window is active, and activation arrives later through
        // the event loop. Without this wait the focus checks could fail by chance.
        EXPECT_TRUE(qn::test::drainUntil([this] { return beneath.isActiveWindow(); }));
    }

    // Declared first, gone last: the window's close still reports.
    int taps = 0;
    std::vector<PressState> states;
    Beneath beneath;
    // Owned by beneath as its child, so it is not deleted here.
    RunnerPressable *control;
};

TEST_F(RunnerPressableTest, EnabledItTapsByClickEnterAndSpaceOnce) {
    EXPECT_EQ(control->objectName(), QStringLiteral("footer.next"));
    EXPECT_EQ(control->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(control, Qt::LeftButton);
    EXPECT_EQ(taps, 1);

    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus());
    EXPECT_TRUE(control->state().focused);
    // Each key taps once on its first press: with the click before, 1 + 3 makes 4. The two repeats
    // for each key go to the parent, which makes 6.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space)}) {
        sendKey(control, key, false);
        // Holding the key down: its repeats do nothing here and go on.
        sendKey(control, key, true);
        sendKey(control, key, true);
    }
    EXPECT_EQ(taps, 4);
    EXPECT_EQ(beneath.keys, 6);
    sendKey(control, Qt::Key_A, false);
    EXPECT_EQ(beneath.keys, 7) << "other keys are passed on";
    EXPECT_EQ(taps, 4);

    QTest::mousePress(control, Qt::LeftButton);
    // The point lies outside the control, to the upper left, so the press that began inside is
    // dropped.
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(taps, 4) << "a press released outside is no tap";
    EXPECT_EQ(beneath.clicks, 0);
}

// A control that cannot be tapped still swallows clicks. If it passed them on, a click on a
// greyed-out button would act on whatever lies beneath it.
TEST_F(RunnerPressableTest, RightClicksAndDisabledControlsDoNothingAndPassNothingOn) {
    QTest::mouseClick(control, Qt::RightButton);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(beneath.clicks, 0);

    struct Row {
        const char *label;
        bool flag;
        bool handler;
    };
    // Being tappable takes both the flag and a handler, so each row removes just one of them.
    for (const Row &row : {Row{"flag off", false, true}, Row{"no handler", true, false}}) {
        SCOPED_TRACE(row.label);
        control->setEnabledFlag(row.flag);
        if (row.handler)
            control->setOnTap([this] { ++taps; });
        else
            control->setOnTap({});
        EXPECT_FALSE(control->isTappable());
        EXPECT_FALSE(control->state().enabled);
        EXPECT_EQ(control->focusPolicy(), Qt::NoFocus);
        hover(control);
        EXPECT_FALSE(control->state().hovered) << "a disabled control never reports hover";
        QTest::mouseClick(control, Qt::LeftButton);
        // The direct call is guarded as well, not only the mouse path.
        control->activate();
        EXPECT_EQ(taps, 0);
        EXPECT_EQ(beneath.clicks, 0);
    }

    // Enabled again, the hover it kept shows, and it takes focus again.
    control->setEnabledFlag(true);
    // The last row left the control without a handler, so the flag alone would not enable it.
    control->setOnTap([this] { ++taps; });
    EXPECT_TRUE(control->state().hovered);
    // TabFocus leaves out focus by click, so pressing it with the mouse does not move focus to it.
    EXPECT_EQ(control->focusPolicy(), Qt::TabFocus);
}

// Disabling clears all three parts of the state: focus is really given up, while hover is only
// hidden.
TEST_F(RunnerPressableTest, ItLosesFocusWhenDisabledAndReportsEachChange) {
    control->setFocus(Qt::TabFocusReason);
    hover(control);
    EXPECT_EQ(control->state(), (PressState{.hovered = true, .enabled = true, .focused = true}));
    control->setEnabledFlag(false);
    EXPECT_FALSE(control->hasFocus());
    EXPECT_EQ(control->state(), (PressState{}));
    EXPECT_EQ(states.back(), (PressState{}));
    // Compares sizes instead of expecting a fixed number, since one call may report more than one
    // change on the way, such as losing focus.
    const std::size_t reported = states.size();
    control->setEnabledFlag(false);
    EXPECT_EQ(states.size(), reported) << "no change, no report";
}

TEST_F(RunnerPressableTest, AssistiveTechnologySeesAButtonWithItsLabelAndChoice) {
    // Qt keeps and owns this interface, so it is not deleted here. Its state is asked for again
    // after each change.
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::Button);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Next"));
    EXPECT_FALSE(node->state().disabled);
    // A plain button offers no choice; it becomes selectable only once setSelected has been
    // called.
    EXPECT_FALSE(node->state().selectable);
    control->setSelected(true);
    EXPECT_TRUE(node->state().selectable);
    EXPECT_TRUE(node->state().selected);
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(taps, 1);
    control->setEnabledFlag(false);
    EXPECT_TRUE(node->state().disabled);
}

// Only the first left click may tap. The right click does not count, nor does the drag, which ends
// at x = 500 beyond the 200-wide sink, so a handler is called once in all.
TEST(PointerSinkTest, TakesEveryPointerEventInItsAreaAndTapsOnlyWithAHandler) {
    struct Row {
        const char *label;
        bool handler;
        int taps;
    };
    for (const Row &row : {Row{"with a handler", true, 1}, Row{"without", false, 0}}) {
        SCOPED_TRACE(row.label);
        Beneath beneath;
        beneath.resize(200, 100);
        int taps = 0;
        auto *sink = new PointerSink(row.handler ? PointerSink::TapHandler([&] { ++taps; })
                                                 : PointerSink::TapHandler(),
                                     0x730F172A, nullptr, &beneath);
        // Covers the parent completely, so any event the sink did not take would show up in the
        // parent's counts.
        sink->setGeometry(beneath.rect());
        EXPECT_EQ(sink->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseClick(sink, Qt::LeftButton);
        QTest::mouseClick(sink, Qt::RightButton);
        QTest::mousePress(sink, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(sink, QPoint(50, 50));
        QTest::mouseRelease(sink, Qt::LeftButton, {}, QPoint(500, 50));
        scroll(sink);
        EXPECT_EQ(taps, row.taps);
        EXPECT_EQ(beneath.clicks, 0);
        EXPECT_EQ(beneath.wheels, 0);
    }
}

TEST(PointerSinkTest, FillsItsAreaWithItsColour) {
    PointerSink sink({}, 0xFF0F172A);
    sink.resize(20, 10);
    QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren leaves out the window background that render() draws by default, so the colour
    // has to come from the sink's own painting.
    sink.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixel(0, 0), 0xFF0F172Au);
    // The last pixel of a 20 by 10 image; with the first one it shows that the fill reaches both
    // far corners.
    EXPECT_EQ(image.pixel(19, 9), 0xFF0F172Au);
}

// Selection is switched off by removing flags from the labels inside, and only the two for
// selecting text: the flag for links stays, so links still work.
TEST(NoSelectionTest, TextInsideCannotBeSelectedEvenWhenAddedLater) {
    const Qt::TextInteractionFlags selectable =
        Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *first = new QLabel(QStringLiteral("Question 1 of 27"));
    first->setTextInteractionFlags(selectable);
    layout->addWidget(first);
    // The first label is already inside, so it has to be handled while the wrapper is being built.
    NoSelection wrapper(content);
    EXPECT_EQ(first->textInteractionFlags(), Qt::LinksAccessibleByMouse);

    wrapper.show();
    auto *later = new QLabel(QStringLiteral("Section 2"));
    later->setTextInteractionFlags(selectable);
    layout->addWidget(later);
    later->show();
    // Checked straight after show(), with no turn of the event loop in this test, so the label
    // must not be selectable even for a moment.
    EXPECT_EQ(later->textInteractionFlags(), Qt::LinksAccessibleByMouse);
}

} // namespace
} // namespace quorlan::sitting
