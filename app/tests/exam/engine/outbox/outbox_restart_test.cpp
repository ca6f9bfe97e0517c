#include "outbox_test_fixture.h"

#include <map>

namespace quorlan::test {
namespace {

// A sender stopped with rows owed, one of them in flight, and a new sender
// over the same file after the program started again: every row reaches the
// backend exactly once.
TEST_F(OutboxTest, RowsOwedAtAStopAreDeliveredExactlyOnceAfterARestart) {
    const std::int64_t attempt = openPractice();
    const auto first = sender(attempt);
    watch(first);
    enqueue(startItem(attempt));
    for (int report = 1; report <= 4; ++report)
        enqueue(reportItem(attempt, "report." + std::to_string(report), 300 + report));

    first->kickAll();
    ASSERT_TRUE(qn::test::drainUntil([&] { return listener.sending == 2; }));
    // The program stops: the runtime closes the hub, which waits for the
    // sends in flight, then the store.
    auto closing = observe(hub.close());
    EXPECT_FALSE(closing->isSettled());
    time.advance(FixtureV1Api::kCallDelay);
    ASSERT_TRUE(qn::test::drainUntil([&] { return closing->isSettled(); }));
    EXPECT_EQ(listener.sending, 2);
    EXPECT_EQ(rows().size(), 3u);
    // A timer armed before the stop never fires afterwards.
    time.advance(60s);
    qn::test::drainEvents();
    EXPECT_EQ(listener.sending, 2);

    // The next start finds the rest, one left in flight by a crash included.
    await(store->markInflight(await(store->nextPending(attempt, OutboxLane::low))->id));
    await(store->close());
    store = ExamStore::open(folder.path(), bridge, 42);
    OutboxHub restarted{counted, clocks, *store};
    RecordingListener second{time};
    const auto resumed = restarted.senderFor(attempt, AttemptKind::pastpaper);
    resumed->setListener(&second);
    EXPECT_EQ(await(restarted.resumePending()), 1);
    const auto quietNow = [&] {
        int running = 0;
        for (const OutboxLane lane : {OutboxLane::exam, OutboxLane::low, OutboxLane::urgent})
            running += resumed->laneBusy(lane) ? 1 : 0;
        return running <= counted.inFlight();
    };
    for (int step = 0; step < 100 && second.sent < 3; ++step) {
        qn::test::drainEvents();
        qn::test::drainUntil(quietNow);
        time.advance(10ms);
    }
    EXPECT_EQ(second.sent, 3);
    EXPECT_TRUE(rows().empty());
    auto closingAgain = observe(restarted.close());
    ASSERT_TRUE(qn::test::drainUntil([&] { return closingAgain->isSettled(); }));

    std::map<std::string, int> sends;
    for (const FixtureCall &made : api.calls()) {
        if (made.name != "pastpaperOpen")
            ++sends[made.arguments.value("key", std::string())];
    }
    EXPECT_EQ(sends.size(), 5u);
    for (const auto &[key, count] : sends)
        EXPECT_EQ(count, 1) << key;
}

} // namespace
} // namespace quorlan::test
