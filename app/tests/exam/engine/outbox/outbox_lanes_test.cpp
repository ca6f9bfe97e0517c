/*
 * Checks that rows of one lane go out in stored order, one at a time, while the lanes do not wait
 * for each other. A kick makes a lane look at its first row: a due row is sent, and one with a
 * later next-at stops the lane until then. The order is read from the backend's recorded calls and
 * the listener's log. The tests use `drainUntil` where no fake time may pass and `runUntil` where
 * it may.
 */
#include "outbox_test_fixture.h"

#include <algorithm>

namespace quorlan::test {
namespace {

TEST_F(OutboxTest, RowsAreSentInOrderPerLaneAndLeaveTheOutbox) {
    const std::int64_t attempt = openPractice();
    const auto made = sender(attempt);
    watch(made);
    enqueue(startItem(attempt));
    enqueue(reportItem(attempt, "report.a", 301));
    enqueue(reportItem(attempt, "report.b", 302));

    made->kickAll();
    ASSERT_TRUE(runUntil([&] { return listener.sent == 3; }, 2s))
        << testing::PrintToString(listener.log);
    // Two lanes run side by side, so the order is compared per call name and not across the three
    // rows.
    EXPECT_EQ(callKeys("pastpaperStart"),
              std::vector<std::string>{"start." + std::to_string(attempt)});
    EXPECT_EQ(callKeys("questionReport"), (std::vector<std::string>{"report.a", "report.b"}));
    EXPECT_TRUE(rows().empty());
    ASSERT_TRUE(runUntil([&] { return quiet() && listener.refreshes >= 2; }, 1s));
    // The reply's attempt reached the stored server state only when a row
    // for the attempt exists; nothing else is left behind.
    EXPECT_EQ(await(store->countAllUnsent()), 0);
}

struct StuckExamLane {
    const char *name;
    std::chrono::milliseconds headWait; // the exam head's next-at from now
    bool examInFlight;                  // the exam head's call is out already
};

class StuckExamLaneTest : public OutboxTest, public testing::WithParamInterface<StuckExamLane> {};

// A stuck exam lane never delays an offscreen strike: the strike's call goes
// out before any time passes and is answered after the backend's own delay.
TEST_P(StuckExamLaneTest, AnUrgentStrikeGoesOutAtOnce) {
    const StuckExamLane &c = GetParam();
    const std::string token = openMidterm();
    const auto made = sender(kMidtermAttempt, AttemptKind::midterm);
    made->setSessionTokenSource([token] { return token; });
    watch(made);
    SyncRequest sync;
    sync.moduleId = 1;
    sync.seq = 1;
    // A wait of 0 makes the row due now, which is what puts its call in flight; 30 s gives a
    // next-at of now + 30000 ms.
    enqueue(OutboxItem{.attemptId = kMidtermAttempt,
                       .attemptKind = AttemptKind::midterm,
                       .lane = OutboxLane::exam,
                       .kind = OutboxKind::sync,
                       .idemKey = "sync.5521.1.1",
                       .payload = sync.toJson(),
                       .coversModule = 1,
                       .coversSeq = 1,
                       .nextAtMs = wallMs() + c.headWait.count()});
    made->kickAll();
    // Both branches bring the exam lane to its stuck state before the strike is stored: its call
    // out and unanswered, or the lane at rest behind a head not yet due.
    if (c.examInFlight)
        ASSERT_TRUE(qn::test::drainUntil([&] { return listener.sending == 1; }));
    else
        ASSERT_TRUE(qn::test::drainUntil([&] { return !made->laneBusy(OutboxLane::exam); }));

    const auto before = time.monotonicNow();
    enqueue(offscreenItem(kMidtermAttempt, "e1"));
    made->kickAll();
    ASSERT_TRUE(qn::test::drainUntil([&] { return !callKeys("midtermOffscreen").empty(); }));
    // Draining does not move fake time, so an equal clock shows that the strike needed no timer.
    EXPECT_EQ(time.monotonicNow(), before);
    time.advance(FixtureV1Api::kCallDelay);
    ASSERT_TRUE(qn::test::drainUntil(
        [&] { return std::ranges::count(listener.log, std::string("sent off.5521.e1")) == 1; }));
    // The exam lane stays as it was: its one call, or none while the head waits.
    EXPECT_EQ(callKeys("midtermSync").size(), c.examInFlight ? 1u : 0u);
    ASSERT_TRUE(runUntil([&] { return quiet(); }, 200ms));
}

INSTANTIATE_TEST_SUITE_P(Lanes, StuckExamLaneTest,
                         testing::Values(StuckExamLane{"HeadWaitsOutABackoff", 30s, false},
                                         StuckExamLane{"HeadWaitsOutAModulesTime", 10min, false},
                                         StuckExamLane{"HeadCallInFlight", 0ms, true}),
                         [](const testing::TestParamInfo<StuckExamLane> &info) {
                             // GoogleTest builds the test's name from this, so the names must be
                             // unique and free of spaces.
                             return info.param.name;
                         });

TEST_F(OutboxTest, AWaitingHeadHoldsBackItsOwnLaneButNotAnother) {
    const std::int64_t attempt = openPractice();
    const auto made = sender(attempt);
    watch(made);
    OutboxItem head = reportItem(attempt, "report.head", 301);
    // The place in the lane counts, not the due time: `report.behind` is due at once but waits out
    // the 5000 ms too.
    head.nextAtMs = wallMs() + 5000;
    enqueue(head);
    enqueue(reportItem(attempt, "report.behind", 302));
    enqueue(startItem(attempt));

    made->kickAll();
    ASSERT_TRUE(runUntil([&] { return listener.sent == 1; }, 1s));
    EXPECT_EQ(listener.log, (std::vector<std::string>{"sending start." + std::to_string(attempt),
                                                      "sent start." + std::to_string(attempt)}));
    ASSERT_TRUE(runUntil([&] { return listener.sent == 3; }, 6s));
    // Entry 0 is the start row; entry 1 is `report.head`.
    EXPECT_GE(listener.sendingAt.at(1), 5s);
    EXPECT_EQ(callKeys("questionReport"),
              (std::vector<std::string>{"report.head", "report.behind"}));
}

TEST_F(OutboxTest, KicksDuringARunMakeOneMoreLookNotASecondRun) {
    const std::int64_t attempt = openPractice();
    const auto made = sender(attempt);
    watch(made);
    enqueue(reportItem(attempt, "report.a", 301));
    made->kickAll();
    ASSERT_TRUE(qn::test::drainUntil([&] { return listener.sending == 1; }));
    // Stored while `report.a` is in flight. The kicks must neither send `report.a` again nor get
    // lost, since `report.b` needs one more look.
    enqueue(reportItem(attempt, "report.b", 302));
    made->kickAll();
    made->kickAll();
    ASSERT_TRUE(runUntil([&] { return listener.sent == 2 && quiet(); }, 1s))
        << testing::PrintToString(listener.log);
    EXPECT_EQ(callKeys("questionReport"), (std::vector<std::string>{"report.a", "report.b"}));
    EXPECT_EQ(listener.sending, 2);
}

} // namespace
} // namespace quorlan::test
