/*
 * Tests how a result page loads, polls and fails, using a scripted backend and a clock that the
 * tests move by hand. A refresh goes through loading to ready, scoring, offline or failed; scoring
 * sets one timer that fetches again, and the other outcomes leave no timer behind. Replies arrive
 * only after the clock has moved by the call delay, so a test can look at the phase while a fetch
 * is in flight. The past paper and midterm controllers share the ResultController behaviour and
 * differ in the operation they call.
 */
#include "features/results/typed_result_controller.h"
#include "fixture_api_test.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

using namespace std::chrono_literals;

// Adds the setup for an attempt that is still being scored and a count of result fetches to the
// shared backend and clock.
class ResultControllerTest : public test::FixtureApiTest {
protected:
    // A practice test handed in a moment ago: the backend scores it on its
    // second result poll.
    std::int64_t handedInAttempt() {
        const std::int64_t id = await(api.pastpaperOpen(52, {})).attempt.id;
        // Each step is awaited before the next, since the backend tracks the attempt's state. Both
        // modules have to be submitted before it counts as handed in.
        await(api.pastpaperStart(id, "start"));
        await(api.pastpaperSubmit(id, test::sync(301, 1, {{1001, "C"}}), "m1"));
        await(api.pastpaperSubmit(id, test::sync(302, 1, {}), "m2"));
        return id;
    }

    std::size_t resultCalls() const {
        // Counts only the two result operations, so the open, start and submit calls made during
        // setup don't disturb the expected numbers.
        return static_cast<std::size_t>(std::ranges::count_if(api.calls(), [](const auto &call) {
            return call.name == "pastpaperResult" || call.name == "midtermResult";
        }));
    }
};

// No hint means 2000 ms. A given hint is held between 1000 and 10000: 500, 0 and -5 all become
// 1000, 4500 stays, and 10001 becomes 10000.
TEST(ResultPollDelay, TheBackendsHintIsKeptBetweenOneAndTenSeconds) {
    struct Row {
        std::optional<std::int64_t> pollAfterMs;
        std::chrono::milliseconds delay;
    };
    const Row rows[] = {
        {std::nullopt, 2000ms}, {500, 1000ms},    {0, 1000ms},
        {-5, 1000ms},           {1000, 1000ms},   {4500, 4500ms},
        {10000, 10000ms},       {10001, 10000ms}, {60000, 10000ms},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(ResultController::pollDelay(row.pollAfterMs), row.delay)
            << row.pollAfterMs.value_or(-1);
    }
}

TEST_F(ResultControllerTest, AScoringAttemptIsPolledUntilItIsReady) {
    const std::int64_t id = handedInAttempt();
    PastpaperResultController controller(api, time, id);
    // Attached before the first refresh so that the change to loading is counted as well.
    QSignalSpy changes(&controller, &ResultController::changed);
    EXPECT_EQ(controller.phase(), ResultPhase::loading);

    auto first = test::observe(controller.refresh());
    // Called before the clock moves, so the first fetch is still open. Both calls settle with its
    // single reply.
    auto joined = test::observe(controller.refresh());
    time.advance(FixtureV1Api::kCallDelay);
    EXPECT_TRUE(first->isSettled());
    EXPECT_TRUE(joined->isSettled());
    EXPECT_EQ(resultCalls(), 1u) << "a second refresh joins the load in flight";
    EXPECT_EQ(controller.phase(), ResultPhase::scoring);
    EXPECT_EQ(controller.readyResult(), nullptr);
    EXPECT_EQ(time.pendingTimers(), 1u);

    // The reply asked for 2 s: nothing happens a moment before.
    time.advance(1999ms);
    EXPECT_EQ(resultCalls(), 1u);
    time.advance(1ms);
    // The timer has fired and the call is recorded at once, but its reply needs another call
    // delay, so the phase is still scoring below.
    EXPECT_EQ(resultCalls(), 2u);
    EXPECT_EQ(controller.phase(), ResultPhase::scoring) << "a poll keeps the scoring card";
    time.advance(FixtureV1Api::kCallDelay);
    EXPECT_EQ(controller.phase(), ResultPhase::ready);
    ASSERT_NE(controller.readyResult(), nullptr);
    EXPECT_EQ(controller.readyResult()->attemptId, id);
    EXPECT_EQ(time.pendingTimers(), 0u);
    // Loading, scoring, ready: a poll keeps the scoring phase without a change.
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(ResultControllerTest, FailuresBecomeOfflineOrFailedWithThePagesText) {
    // One failure, the phase it leads to and the text shown. Offline carries no text of its own.
    struct Row {
        const char *name;
        std::function<void(FixtureV1Api &)> queue;
        ResultPhase phase;
        std::optional<QString> text;
    };
    const auto apiError = [](std::int64_t status, std::optional<std::string> detail) {
        // Takes copies of both values, because the returned function runs long after apiError has
        // returned.
        return [status, detail](FixtureV1Api &backend) {
            ApiErrorBody body;
            body.detail = detail;
            backend.queueFailure(ApiError(status, body));
        };
    };
    const Row rows[] = {
        {"network", [](FixtureV1Api &b) { b.queueFailure(NetworkError(NetworkError::kTimedOut)); },
         ResultPhase::offline, std::nullopt},
        {"404", apiError(404, "Not found."), ResultPhase::failed,
         QStringLiteral("This result isn't available to you.")},
        {"500 blank detail", apiError(500, " \t\n "), ResultPhase::failed,
         QStringLiteral("Couldn't load this result.")},
        {"500 no detail", apiError(500, std::nullopt), ResultPhase::failed,
         QStringLiteral("Couldn't load this result.")},
        {"409 detail", apiError(409, "  Still being marked.\n"), ResultPhase::failed,
         QStringLiteral("Still being marked.")},
        {"update required",
         [](FixtureV1Api &b) {
             b.queueFailure(UpdateRequired("0.4.0", "0.4.1", "", std::nullopt));
         },
         ResultPhase::failed, QStringLiteral("Update the Quorlan app to continue.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PastpaperResultController controller(api, time, 8801);
        // A queued failure is used up by one call, so the second refresh in this loop gets a
        // normal reply.
        row.queue(api);
        await(controller.refresh());
        EXPECT_EQ(controller.phase(), row.phase);
        EXPECT_EQ(controller.errorText(), row.text);
        EXPECT_EQ(time.pendingTimers(), 0u) << "no poll after a failure";

        // Only "Try again" leaves, back through loading.
        auto again = test::observe(controller.refresh());
        EXPECT_EQ(controller.phase(), ResultPhase::loading);
        time.advance(FixtureV1Api::kCallDelay);
        EXPECT_EQ(controller.phase(), ResultPhase::ready);
        EXPECT_EQ(controller.errorText(), std::nullopt);
    }
}

TEST_F(ResultControllerTest, TheConnectionDropsWhileScoringAndTryAgainResumes) {
    const std::int64_t id = handedInAttempt();
    PastpaperResultController controller(api, time, id);
    await(controller.refresh());
    ASSERT_EQ(controller.phase(), ResultPhase::scoring);

    // Queued after the first load has finished, so it is the poll that meets it.
    api.queueFailure(NetworkError(NetworkError::kConnectionDropped));
    // Covers the 2 s wait for the poll and then the delay of its reply.
    time.advance(2s + FixtureV1Api::kCallDelay);
    EXPECT_EQ(controller.phase(), ResultPhase::offline);
    EXPECT_EQ(time.pendingTimers(), 0u) << "polling stops";
    time.advance(30s);
    // The first load and the failed poll make two; half a minute more adds none, because only a
    // new refresh starts again.
    EXPECT_EQ(resultCalls(), 2u);

    auto again = test::observe(controller.refresh());
    EXPECT_EQ(controller.phase(), ResultPhase::loading);
    time.advance(FixtureV1Api::kCallDelay);
    EXPECT_EQ(controller.phase(), ResultPhase::ready);
}

TEST_F(ResultControllerTest, AnAttemptStillOpenIsRefusedWithTheBackendsDetail) {
    // Not handed in: the backend answers a state conflict with a detail.
    const std::int64_t id = await(api.pastpaperOpen(52, {})).attempt.id;
    PastpaperResultController controller(api, time, id);
    await(controller.refresh());
    EXPECT_EQ(controller.phase(), ResultPhase::failed);
    ASSERT_TRUE(controller.errorText().has_value());
    // The wording is the backend's, so only its presence is checked.
    EXPECT_FALSE(controller.errorText()->isEmpty());
}

TEST_F(ResultControllerTest, AClosedPageHearsNothingMore) {
    const std::int64_t id = handedInAttempt();
    PastpaperResultController controller(api, time, id);
    await(controller.refresh());
    ASSERT_EQ(controller.phase(), ResultPhase::scoring);
    time.advance(2s); // the poll's fetch is in flight
    // Attached after the poll has started, so the count covers only what arrives from here on.
    QSignalSpy changes(&controller, &ResultController::changed);
    controller.dispose();
    EXPECT_TRUE(controller.isDisposed());
    time.advance(FixtureV1Api::kCallDelay);
    EXPECT_EQ(changes.count(), 0);
    // The late reply is dropped: the phase stays as it was at dispose, and no further poll is set
    // up.
    EXPECT_EQ(controller.phase(), ResultPhase::scoring);
    EXPECT_EQ(time.pendingTimers(), 0u);
}

// The reply arrives after the controller is gone. It must not touch the destroyed object, yet the
// future that refresh returned still has to settle for whoever waits on it.
TEST_F(ResultControllerTest, AControllerDestroyedDuringAFetchIsLeftAlone) {
    auto controller = std::make_unique<PastpaperResultController>(api, time, 8801);
    auto load = test::observe(controller->refresh());
    controller.reset();
    time.advance(FixtureV1Api::kCallDelay);
    EXPECT_TRUE(load->isSettled());
}

TEST_F(ResultControllerTest, AMidtermResultLoadsFromItsOwnOperation) {
    MidtermResultController controller(api, time, 4410);
    await(controller.refresh());
    ASSERT_NE(controller.readyResult(), nullptr);
    EXPECT_TRUE(controller.readyResult()->released);
    // The phase logic is shared, so the name of the last call is what shows that the midterm
    // operation was used.
    EXPECT_EQ(api.calls().back().name, "midtermResult");
}

} // namespace
} // namespace quorlan
