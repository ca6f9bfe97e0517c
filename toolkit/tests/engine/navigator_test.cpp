/*
 * Checks how a Navigator stacks pages and modals and how the task returned by a push ends. A test
 * hands that task to a small coroutine, which stores the result in an Outcome. A pop, a click on
 * the barrier, resetTo or the navigator's destruction ends the route, and the coroutine resumes on
 * a later turn of the loop, so tests pump the loop before they read the result. An empty optional
 * means still pending, while an invalid QVariant inside it means that the route ended without a
 * result.
 */
#include "event_loop.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <qn/toolkit/navigator.h>

namespace {

// Records what a pusher receives when its awaited route ends.
struct Outcome {
    std::optional<QVariant> value;
};

// Takes the task by value, so the coroutine frame owns it while suspended. The outcome is held by
// reference and must outlive the route. The body starts at once and carries on after callers drop
// the returned task.
QCoro::Task<> awaitInto(QCoro::Task<QVariant> route, Outcome &outcome) {
    outcome.value = co_await std::move(route);
}

class NavigatorTest : public ::testing::Test {
protected:
    // Routes still on the stack settle when the navigator goes; their
    // awaiting coroutines finish on the next turns of the loop.
    ~NavigatorTest() override {
        // The navigator reference dangles from here on. Draining before this line would be too
        // early, since the routes settle only when the navigator is destroyed.
        owned.reset();
        qn::test::drainEvents();
    }

    NavigatorTest() {
        for (const char *name : {"home", "details", "confirm"}) {
            // The label shows the argument and bears the route's name as its object name, so tests
            // can find a page with findChild and see what was passed to it. The captured pointer
            // refers to a string literal and stays valid.
            navigator.addRoute(QString::fromLatin1(name), [name](const QVariant &arguments) {
                auto *page = new QLabel(arguments.toString());
                page->setObjectName(QString::fromLatin1(name));
                page->setMinimumSize(120, 80);
                return page;
            });
        }
        navigator.resize(800, 600);
        navigator.show();
        navigator.resetTo(QStringLiteral("home"));
    }

    std::unique_ptr<qn::Navigator> owned = std::make_unique<qn::Navigator>();
    // Must stay below owned: members are initialised in order of declaration, and this one binds
    // to the object that owned holds.
    qn::Navigator &navigator = *owned;
};

TEST_F(NavigatorTest, PoppedResultReachesThePusherOnALaterTurn) {
    Outcome outcome;
    awaitInto(navigator.push(QStringLiteral("details"), QStringLiteral("paper 7")), outcome);
    EXPECT_EQ(navigator.currentRouteName(), QStringLiteral("details"));
    EXPECT_EQ(static_cast<QLabel *>(navigator.currentRouteWidget())->text(),
              QStringLiteral("paper 7"));

    EXPECT_TRUE(navigator.pop(42));
    EXPECT_FALSE(outcome.value.has_value()) << "the result must not arrive inside pop()";
    ASSERT_TRUE(qn::test::drainUntil([&] { return outcome.value.has_value(); }));
    EXPECT_EQ(outcome.value->toInt(), 42);
    EXPECT_EQ(navigator.currentRouteName(), QStringLiteral("home"));
}

TEST_F(NavigatorTest, OnlyTheTopPageAndTheModalsAboveItShow) {
    navigator.push(QStringLiteral("details"));
    navigator.pushModal(QStringLiteral("confirm"));
    QWidget *home = navigator.findChild<QWidget *>(QStringLiteral("home"));
    QWidget *details = navigator.findChild<QWidget *>(QStringLiteral("details"));
    QWidget *confirm = navigator.findChild<QWidget *>(QStringLiteral("confirm"));
    // A page hides the page under it but a modal does not, so of the three only home is hidden.
    EXPECT_FALSE(home->isVisible());
    EXPECT_TRUE(details->isVisible());
    EXPECT_TRUE(confirm->isVisible());
    // The modal sits centred over the page at its own size.
    EXPECT_EQ(confirm->geometry().center(), navigator.rect().center());
    EXPECT_LT(confirm->width(), navigator.width());
}

TEST_F(NavigatorTest, BarrierTapDismissesWithNullUnlessTheModalForbidsIt) {
    Outcome dismissed;
    awaitInto(navigator.pushModal(QStringLiteral("confirm")), dismissed);
    // For a modal this is the barrier around the content, not the content itself. A 120 by 80 page
    // centred in 800 by 600 starts near (340, 260), so a click at (5, 5) misses it.
    QWidget *barrier = navigator.currentRouteWidget();
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(qn::test::drainUntil([&] { return dismissed.value.has_value(); }));
    EXPECT_FALSE(dismissed.value->isValid());
    EXPECT_EQ(navigator.depth(), 1);

    Outcome kept;
    awaitInto(navigator.pushModal(QStringLiteral("confirm"), {}, {.barrierDismissible = false}),
              kept);
    QTest::mouseClick(navigator.currentRouteWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    // An ignored click leaves no condition to wait for, so the loop is drained before checking
    // that nothing arrived.
    qn::test::drainEvents();
    EXPECT_FALSE(kept.value.has_value());
    EXPECT_EQ(navigator.depth(), 2);
    // The option blocks only the barrier; pop() still ends the route and delivers its result.
    EXPECT_TRUE(navigator.pop(QStringLiteral("chosen")));
    ASSERT_TRUE(qn::test::drainUntil([&] { return kept.value.has_value(); }));
    EXPECT_EQ(kept.value->toString(), QStringLiteral("chosen"));
}

TEST_F(NavigatorTest, AnAnonymousModalNeedsNoRouteAndReturnsItsResult) {
    auto *content = new QLabel(QStringLiteral("one-off"));
    content->setMinimumSize(100, 60);
    Outcome outcome;
    awaitInto(navigator.pushModal(content), outcome);
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_TRUE(navigator.currentRouteName().isEmpty());
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(content->geometry().center(), navigator.rect().center());

    EXPECT_TRUE(navigator.pop(7));
    ASSERT_TRUE(qn::test::drainUntil([&] { return outcome.value.has_value(); }));
    EXPECT_EQ(outcome.value->toInt(), 7);
    EXPECT_EQ(navigator.currentRouteName(), QStringLiteral("home"));

    Outcome dismissed;
    awaitInto(navigator.pushModal(new QLabel, {.barrierDismissible = true}), dismissed);
    QTest::mouseClick(navigator.currentRouteWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(qn::test::drainUntil([&] { return dismissed.value.has_value(); }));
    EXPECT_FALSE(dismissed.value->isValid());
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(NavigatorTest, ResetSettlesEveryPendingRouteWithNull) {
    Outcome first, second;
    awaitInto(navigator.push(QStringLiteral("details")), first);
    awaitInto(navigator.pushModal(QStringLiteral("confirm")), second);
    // The stack holds home, details and confirm here; all three give way to one new home, so the
    // depth falls from 3 to 1.
    navigator.resetTo(QStringLiteral("home"), QStringLiteral("again"));
    EXPECT_EQ(navigator.depth(), 1);
    ASSERT_TRUE(qn::test::drainUntil([&] { return first.value && second.value; }));
    EXPECT_FALSE(first.value->isValid());
    EXPECT_FALSE(second.value->isValid());
}

TEST_F(NavigatorTest, TheFirstRouteStaysAndUnknownNamesChangeNothing) {
    EXPECT_FALSE(navigator.pop());
    EXPECT_EQ(navigator.depth(), 1);
    // The name has to be looked up before the stack is cleared, or home would be gone after the
    // throw.
    EXPECT_THROW(navigator.resetTo(QStringLiteral("nowhere")), std::invalid_argument);
    EXPECT_EQ(navigator.currentRouteName(), QStringLiteral("home"));
}

TEST(Navigator, DestroyedNavigatorSettlesItsRoutes) {
    Outcome outcome;
    {
        qn::Navigator navigator;
        navigator.addRoute(QStringLiteral("page"), [](const QVariant &) { return new QWidget; });
        navigator.resetTo(QStringLiteral("page"));
        // The outcome is declared outside this block because the coroutine writes to it after the
        // navigator is gone.
        awaitInto(navigator.push(QStringLiteral("page")), outcome);
    }
    ASSERT_TRUE(qn::test::drainUntil([&] { return outcome.value.has_value(); }));
    EXPECT_FALSE(outcome.value->isValid());
}

} // namespace
