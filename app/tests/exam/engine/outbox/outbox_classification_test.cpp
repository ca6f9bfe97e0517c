/*
 * Makes the backend fail a send in a chosen way and checks what the outbox sender makes of it, in
 * the stored row and in what the listener hears. A test stores rows, queues failures on the
 * fixture backend, kicks the lanes and moves fake time until the listener's counters reach the
 * expected value. The counters run on through a whole test, so the loops compare them with the
 * number of the round.
 */
#include "core/models/json_reader.h"
#include "outbox_test_fixture.h"

namespace quorlan::test {
namespace {

// `retryAfter` is handed over apart from the body, unlike the `retry_after_ms` that a refusal may
// carry inside its JSON.
ApiError refusal(std::int64_t status, const char *body,
                 std::optional<std::chrono::milliseconds> retryAfter = std::nullopt) {
    return ApiError(status, readJsonText<ApiErrorBody>(body), retryAfter);
}

// The wall time of a monotonic instant: these tests never set the wall clock.
std::int64_t wallAt(std::chrono::microseconds monotonic) {
    // Rounds down to whole milliseconds, the unit of `nextAtMs`. A failure 130 ms after the start
    // gives 1791709200000 + 130 = 1791709200130.
    return std::chrono::floor<std::chrono::milliseconds>(OutboxTest::kStart.time_since_epoch() +
                                                         monotonic)
        .count();
}

// Each failure of a real send, as the backend gives it, lands on the row as
// its rule says and reaches the listener with its class.
TEST_F(OutboxTest, AFailedSendIsClassifiedOntoItsRow) {
    struct Case {
        const char *name;
        std::function<void(FixtureV1Api &)> fail; // queues the failure of the next call
        bool brokenPayload;                       // the row's stored request is not a sync
        OutboxFailure failure;
        std::string state;
        std::int64_t tries;
        std::int64_t serverFailures;
        std::int64_t minWaitMs, maxWaitMs; // next-at from the failure; 0, 0 when not waiting
        std::string lastError;             // empty: the error's text
    };
    // The first backoff is checked as a range, 800 to 1200 ms, while a wait named by the backend
    // must match to the millisecond. A network failure and a 429 count as a try but not as a
    // server failure; a 503 counts as both. A 404 and an unexpired module leave both counts at 0.
    const Case cases[] = {
        {"no connection",
         [](FixtureV1Api &api) { api.queueFailure(NetworkError(NetworkError::kNoConnection)); },
         false, OutboxFailure::network, "pending", 1, 0, 800, 1200, ""},
        {"server error",
         [](FixtureV1Api &api) { api.queueFailure(refusal(503, R"({"detail":"busy"})")); }, false,
         OutboxFailure::retrying, "pending", 1, 1, 800, 1200, ""},
        {"too many requests with Retry-After",
         [](FixtureV1Api &api) { api.queueFailure(refusal(429, "{}", 5s)); }, false,
         OutboxFailure::retrying, "pending", 1, 0, 5000, 5000, ""},
        {"module not expired",
         [](FixtureV1Api &api) {
             // The row waits 250 ms longer than the backend asks: 2000 + 250 = 2250. Its
             // `lastError` is the bare code here, not the error's text.
             api.queueFailure(
                 refusal(409, R"({"code":"module_not_expired","retry_after_ms":2000})"));
         },
         false, OutboxFailure::notExpired, "pending", 0, 0, 2250, 2250, "module_not_expired"},
        {"not found", [](FixtureV1Api &api) { api.queueFailure(refusal(404, "{}")); }, false,
         OutboxFailure::dead, "dead", 0, 0, 0, 0, ""},
        {"a stored request that is no sync counts as 502", [](FixtureV1Api &) {}, true,
         OutboxFailure::retrying, "pending", 1, 1, 800, 1200, ""},
    };
    const std::int64_t attempt = openPractice();
    const auto made = sender(attempt);
    watch(made);
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = "sync.case." + std::to_string(++round);
        OutboxItem row{.attemptId = attempt,
                       .lane = OutboxLane::exam,
                       .kind = OutboxKind::sync,
                       .idemKey = key,
                       .payload = c.brokenPayload ? Json{{"module_id", "one"}} : Json::object(),
                       .coversModule = round,
                       .coversSeq = 1};
        if (!c.brokenPayload) {
            SyncRequest sync;
            sync.moduleId = 1;
            row.payload = sync.toJson();
        }
        // Clears the row of the round before, which would still be pending or dead and would break
        // the check for a single row.
        await(store->dropUnsent(attempt));
        enqueue(row);
        c.fail(api);
        made->kickAll();
        ASSERT_TRUE(runUntil([&] { return listener.failed == round; }, 1s));
        // The listener's count does not prove that the row is written, and `rows()` reads the file
        // over a connection of its own.
        ASSERT_TRUE(qn::test::drainUntil([&] { return quiet(); }));
        EXPECT_EQ(listener.failures.back(), c.failure);
        const auto stored = rows();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].state, c.state);
        EXPECT_EQ(stored[0].tries, c.tries);
        EXPECT_EQ(stored[0].serverFailures, c.serverFailures);
        EXPECT_EQ(stored[0].lastError, c.lastError.empty() ? listener.errors.back() : c.lastError);
        if (c.maxWaitMs > 0) {
            // The row holds wall time and the listener monotonic time, so the failure instant is
            // converted first. A failure at 130 ms and a next-at of start + 1130 ms give a wait of
            // 1000.
            const std::int64_t wait = stored[0].nextAtMs - wallAt(listener.failedAt.back());
            EXPECT_GE(wait, c.minWaitMs);
            EXPECT_LE(wait, c.maxWaitMs);
        }
    }
    // Holds because the broken payload is the last case: the text comes from reading the stored
    // row, not from a backend reply.
    EXPECT_EQ(listener.errors.back(),
              "ApiError(502, -: Expected an integer at $.module_id, got String)");
}

TEST_F(OutboxTest, ARowRefusedForGoodIsSetAsideAndTheLaneMovesOn) {
    const std::int64_t attempt = openPractice();
    const auto made = sender(attempt);
    watch(made);
    enqueue(reportItem(attempt, "report.refused", 301));
    enqueue(reportItem(attempt, "report.next", 302));
    // One failure for two rows: the lane's head, `report.refused`, uses it up, and `report.next`
    // gets a normal answer.
    api.queueFailure(refusal(404, R"({"detail":"Not found."})"));

    made->kickAll();
    ASSERT_TRUE(runUntil([&] { return listener.sent == 1; }, 1s));
    EXPECT_EQ(listener.failures, std::vector<OutboxFailure>{OutboxFailure::dead});
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].key, "report.refused");
    EXPECT_EQ(stored[0].state, "dead");
    EXPECT_EQ(stored[0].lastError, "ApiError(404, -: Not found.)");
}

TEST_F(OutboxTest, APracticeRowIsParkedAtItsSixthServerErrorAndRetriedOnRequest) {
    const std::int64_t attempt = openPractice();
    const auto made = sender(attempt);
    watch(made);
    enqueue(startItem(attempt));
    made->kickAll();
    for (int failure = 1; failure <= 6; ++failure) {
        SCOPED_TRACE(failure);
        // One failure per pass, queued before events are drained so that this pass's attempt meets
        // it. The waits grow from try to try, hence up to 40 s in steps of 100 ms.
        api.queueFailure(refusal(503, "{}"));
        ASSERT_TRUE(runUntil([&] { return listener.failed == failure; }, 40s, 100ms));
        ASSERT_TRUE(qn::test::drainUntil([&] { return quiet(); }));
        const RowView row = rows().at(0);
        EXPECT_EQ(row.serverFailures, failure);
        EXPECT_EQ(row.state, failure < 6 ? "pending" : "parked");
    }
    EXPECT_EQ(listener.failures.back(), OutboxFailure::parked);
    // Parked rows wait for the student, whatever time passes.
    ASSERT_FALSE(runUntil([&] { return listener.sending > 6; }, 60s, 1s));

    await(made->retryParked());
    ASSERT_TRUE(runUntil([&] { return listener.sent == 1; }, 1s));
    EXPECT_TRUE(rows().empty());
}

TEST_F(OutboxTest, AMidtermRowIsNeverParked) {
    const std::string token = openMidterm();
    const auto made = sender(kMidtermAttempt, AttemptKind::midterm);
    // Without a session token the sender would hold the row and make no call, and no server error
    // could be counted.
    made->setSessionTokenSource([token] { return token; });
    watch(made);
    enqueue(offscreenItem(kMidtermAttempt, "e1"));
    made->kickAll();
    // Eight goes past the six at which a practice row is parked.
    for (int failure = 1; failure <= 8; ++failure) {
        api.queueFailure(refusal(500, "{}"));
        ASSERT_TRUE(runUntil([&] { return listener.failed == failure; }, 40s, 100ms));
    }
    ASSERT_TRUE(qn::test::drainUntil([&] { return quiet(); }));
    EXPECT_EQ(rows().at(0).state, "pending");
    EXPECT_EQ(rows().at(0).serverFailures, 8);
    ASSERT_TRUE(runUntil([&] { return listener.sent == 1; }, 40s, 100ms));
}

TEST_F(OutboxTest, AHoldStopsTheExamAndUrgentLanesWhileNotesAndReportsGoOn) {
    const std::int64_t attempt = openPractice();
    const auto made = sender(attempt);
    watch(made);
    enqueue(startItem(attempt));
    api.queueFailure(UpdateRequired("0.4.0", std::nullopt, "", std::nullopt));
    made->kickAll();
    ASSERT_TRUE(runUntil([&] { return listener.failed == 1; }, 1s));
    EXPECT_EQ(listener.failures.back(), OutboxFailure::held);
    EXPECT_TRUE(made->held());

    enqueue(reportItem(attempt, "report.a"));
    made->kickAll();
    ASSERT_TRUE(runUntil([&] { return listener.sent == 1; }, 1s));
    EXPECT_EQ(listener.log.back(), "sent report.a");
    // The first backoff is at most 1200 ms, so after 5 s it is the hold that keeps the start row
    // back, not a wait.
    ASSERT_FALSE(runUntil([&] { return listener.sent > 1; }, 5s, 100ms));
    EXPECT_EQ(rows().at(0).lastError, "update_required");

    // Releasing the hold sets the exam lane going by itself; no kick follows.
    made->clearHold();
    ASSERT_TRUE(runUntil([&] { return listener.sent == 2; }, 1s));
    EXPECT_TRUE(rows().empty());
}

TEST_F(OutboxTest, AMidtermRowWithoutADesktopSessionIsHeldWithoutACall) {
    // The attempt is not opened on the backend, because `openMidterm()` would leave calls in the
    // list that has to be empty.
    const std::int64_t attempt = kMidtermAttempt;
    const auto made = sender(attempt, AttemptKind::midterm);
    watch(made);
    enqueue(offscreenItem(attempt, "e1"));
    made->kickAll();
    ASSERT_TRUE(runUntil([&] { return listener.failed == 1; }, 1s));
    EXPECT_EQ(listener.failures.back(), OutboxFailure::held);
    EXPECT_TRUE(api.calls().empty());
    EXPECT_EQ(rows().at(0).lastError, "desktop_required");
    EXPECT_EQ(rows().at(0).state, "pending");
}

// Waits are measured on the monotonic clock: a wall clock set back does not
// stall a retry (before, it waited the whole jump out), and one set forward
// does not hurry it.
TEST_F(OutboxTest, AWallClockChangeNeitherStallsNorHurriesARetry) {
    struct Case {
        const char *name;
        std::function<void(FixtureV1Api &)> fail;
        std::chrono::minutes jump;
        std::chrono::milliseconds wait; // at least this long after the failure
    };
    // A retry judged by the wall clock would take about an hour after the jump back, far past the
    // 5 s allowed below, and would go at once after the jump forward.
    const Case cases[] = {
        {"network retry, clock set back",
         [](FixtureV1Api &api) { api.queueFailure(NetworkError(NetworkError::kNoConnection)); },
         -60min, 800ms},
        {"module not expired, clock set back",
         [](FixtureV1Api &api) {
             api.queueFailure(
                 refusal(409, R"({"code":"module_not_expired","retry_after_ms":2000})"));
         },
         -60min, 2250ms},
        {"server error, clock set forward",
         [](FixtureV1Api &api) { api.queueFailure(refusal(429, "{}", 3s)); }, 60min, 3000ms},
    };
    const std::int64_t attempt = openPractice();
    const auto made = sender(attempt);
    watch(made);
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        enqueue(reportItem(attempt, "report." + std::to_string(round), 300 + round));
        c.fail(api);
        made->kickAll();
        ASSERT_TRUE(runUntil([&] { return listener.failed == round; }, 1s));
        ASSERT_TRUE(qn::test::drainUntil([&] { return quiet(); }));
        const auto failedAt = listener.failedAt.back();
        // Comes after the row's next-at is stored, so that it was worked out from the old clock.
        // The jumps add up: -60, -120, then -60 min.
        time.setWallTime(time.wallNow() + c.jump);

        ASSERT_TRUE(runUntil([&] { return listener.sent == round; }, 5s));
        const auto resentAt = listener.sendingAt.back();
        EXPECT_GE(resentAt - failedAt, c.wait);
        // The slack takes in the upper end of the backoff and the 10 ms steps: for 800 ms the
        // limit is 1300, above 1200 + 10.
        EXPECT_LE(resentAt - failedAt, c.wait + 500ms);
    }
}

} // namespace
} // namespace quorlan::test
