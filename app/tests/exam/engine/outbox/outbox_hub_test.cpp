/*
 * Checks how the hub hands out senders, restarts those with rows owed and shuts them down, and how
 * a sender's backoff is cut short. Senders are looked up by attempt id, so a test can fetch one
 * that is already running. Fake time is moved on to show that a call goes out or stays away.
 */
#include "outbox_test_fixture.h"

namespace quorlan::test {
namespace {

TEST_F(OutboxTest, TheHubKeepsOneSenderPerAttemptWithTheKindFirstGiven) {
    const auto practice = hub.senderFor(7, AttemptKind::pastpaper);
    EXPECT_EQ(hub.senderFor(7, AttemptKind::midterm), practice);
    EXPECT_EQ(practice->kind(), AttemptKind::pastpaper);
    EXPECT_NE(hub.senderFor(8, AttemptKind::midterm), practice);
}

TEST_F(OutboxTest, ResumingStartsOnlyPracticeAttemptsWithRowsOwed) {
    const std::int64_t attempt = openPractice();
    enqueue(startItem(attempt));
    enqueue(offscreenItem(kMidtermAttempt, "e1"));
    OutboxItem other = reportItem(attempt + 1, "report.other");
    enqueue(other);
    // Leaves attempt + 1 with a dead row and nothing pending, so it is not counted among the
    // resumed.
    await(store->markDead(await(store->nextPending(attempt + 1, OutboxLane::low))->id, "gone"));

    EXPECT_EQ(await(hub.resumePending()), 1);
    // Returns the sender that resuming has already started; it is watched so that `quiet()` takes
    // its lanes into account.
    watch(hub.senderFor(attempt, AttemptKind::pastpaper));
    ASSERT_TRUE(runUntil([&] { return callKeys("pastpaperStart").size() == 1; }, 1s));
    EXPECT_TRUE(callKeys("midtermOffscreen").empty());
}

TEST_F(OutboxTest, AfterCloseNoRunStartsNoTimerFiresAndNoListenerHears) {
    const std::int64_t attempt = openPractice();
    const auto made = sender(attempt);
    watch(made);
    OutboxItem later = reportItem(attempt, "report.later");
    later.nextAtMs = wallMs() + 3000;
    enqueue(later);
    enqueue(startItem(attempt));
    made->kickAll();
    ASSERT_TRUE(qn::test::drainUntil([&] { return listener.sending == 1; }));

    auto closing = observe(hub.close());
    EXPECT_TRUE(made->closed());
    EXPECT_FALSE(closing->isSettled()); // the start is still in flight
    time.advance(FixtureV1Api::kCallDelay);
    ASSERT_TRUE(qn::test::drainUntil([&] { return closing->isSettled(); }));
    // The send completed and updated its row, unheard.
    EXPECT_EQ(listener.sent, 0);
    // What is left is `report.later`, not yet due when the hub closed. The 10 s below go well past
    // its 3 s, and it is still not sent.
    EXPECT_EQ(rows().size(), 1u);

    made->kickAll();
    await(made->retryNow());
    time.advance(10s);
    qn::test::drainEvents();
    EXPECT_EQ(listener.sending, 1);
    EXPECT_EQ(callKeys("questionReport").size(), 0u);
}

TEST_F(OutboxTest, RetryNowClearsBackoffButNotAModulesWait) {
    const std::int64_t attempt = openPractice();
    const auto made = sender(attempt);
    watch(made);
    enqueue(reportItem(attempt, "report.a"));
    api.queueFailure(NetworkError(NetworkError::kNoConnection));
    made->kickAll();
    ASSERT_TRUE(runUntil([&] { return listener.failed == 1; }, 1s));
    ASSERT_TRUE(qn::test::drainUntil([&] { return quiet(); }));
    const auto failedAt = time.monotonicNow();
    await(made->retryNow());
    ASSERT_TRUE(runUntil([&] { return listener.sent == 1; }, 1s));
    // The shortest first backoff is 800 ms, so less than 100 ms means the wait was dropped.
    EXPECT_LT(listener.sendingAt.back() - failedAt, 100ms);
}

} // namespace
} // namespace quorlan::test
