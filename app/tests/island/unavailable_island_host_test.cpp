/*
 * Checks the host used when the program has no island pages: opening it leads straight to crashed,
 * other calls finish without effect, and its view only shows the reason. The tests start each task
 * with observe and run no event loop, so a task that is settled right afterwards has finished
 * synchronously.
 */
#include "island/island_placeholder.h"
#include "island/unavailable_island_host.h"
#include "island_messages.h"
#include "observe.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace quorlan::island {
namespace {

TEST(UnavailableIslandHostTest, OpenReportsTheMissingPagesAsACrashWithoutThrowing) {
    UnavailableIslandHost host(IslandKind::content);
    std::vector<IslandHostState> states;
    std::vector<IslandEvent> events;
    // Records the state at each change, so the single crashed entry expected below also rules out
    // a passing loading state.
    QObject::connect(&host.stateListenable(), &ValueNotifierBase::changed, &host,
                     [&] { states.push_back(host.state()); });
    QObject::connect(&host, &IslandHost::eventEmitted, &host,
                     [&](const IslandEvent &event) { events.push_back(event); });

    auto opened = test::observe(host.open());
    ASSERT_TRUE(opened->isSettled());
    // Would rethrow an exception held by the task, which makes this line the check that open does
    // not throw.
    opened->outcome().get();

    EXPECT_EQ(states, (std::vector{IslandHostState::crashed}));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind(), IslandEvent::Kind::crashed);
    EXPECT_EQ(events[0].text(), "IslandCrashedEvent(this copy of Quorlan has no question pages "
                                "inside it; install it again)");
}

TEST(UnavailableIslandHostTest, EverythingElseDoesNothingAndDisposeEndsTheStreamOnce) {
    UnavailableIslandHost host(IslandKind::desmos);
    int events = 0;
    int ends = 0;
    QObject::connect(&host, &IslandHost::eventEmitted, &host, [&] { ++events; });
    QObject::connect(&host, &IslandHost::eventsEnded, &host, [&] { ++ends; });

    host.post(std::make_shared<DesmosGetStateMessage>(1));
    EXPECT_TRUE(test::observe(host.setVisible(true))->isSettled());
    EXPECT_TRUE(test::observe(host.focus())->isSettled());
    EXPECT_TRUE(test::observe(host.releaseFocus())->isSettled());
    EXPECT_EQ(test::observe(host.capturePreview())->outcome().get(), std::nullopt);
    // Still idle after all these calls, as only open and dispose change the state.
    EXPECT_EQ(host.state(), IslandHostState::idle);

    test::observe(host.dispose());
    test::observe(host.dispose());
    // Opening after dispose is silently ignored here, whereas WebviewIslandHost throws
    // IslandHostStateError. The counts below cover it too: no event is emitted and the stream has
    // ended once despite two disposals.
    test::observe(host.open());
    EXPECT_EQ(host.state(), IslandHostState::disposed);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(events, 0);
}

// The host is never opened, so the reason must be in the view from the start.
TEST(UnavailableIslandHostTest, TheViewGivesTheReason) {
    UnavailableIslandHost host(IslandKind::content);
    QWidget parent;
    auto *view = dynamic_cast<IslandPlaceholder *>(host.buildView(&parent));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(), QStringLiteral("No island build: this copy of Quorlan has no "
                                           "question pages inside it; install it again"));
}

} // namespace
} // namespace quorlan::island
