#include "exam/engine/pastpaper/result_poll_cadence.h"
#include "pastpaper_test_fixture.h"

namespace quorlan::test {
namespace {

TEST_F(PastpaperTest, APauseReplyAfterTheModuleWasHandedInChangesNothing) {
    startFirstModule();
    auto pausing = observe(engine->pause());
    ASSERT_TRUE(engine->isPaused());
    engine->submitModule(kFirst);
    ASSERT_EQ(engine->currentModuleId(), kSecond);
    ASSERT_FALSE(engine->isPaused());

    ASSERT_TRUE(runUntil([&] { return pausing->isSettled(); }, 1s));
    EXPECT_FALSE(pausing->outcome().get());
    EXPECT_FALSE(engine->isPaused());
    EXPECT_FALSE(engine->moduleClock()->isFrozen());
    const auto running = engine->remainingTime().value();
    runFor(5s);
    EXPECT_LT(engine->remainingTime().value(), running);
    EXPECT_EQ(engine->currentModuleId(), kSecond);
    EXPECT_EQ(calls("pastpaperResume"), 0);
}

TEST_F(PastpaperTest, APauseReplyAfterAResumeLeavesTheServerRunning) {
    startFirstModule();
    auto pausing = observe(engine->pause());
    // Resumed before the pause was answered: the server pauses, then resumes.
    auto resuming = observe(engine->resume());
    ASSERT_TRUE(runUntil([&] { return pausing->isSettled() && resuming->isSettled(); }, 2s));
    EXPECT_FALSE(pausing->outcome().get());
    ASSERT_TRUE(runUntil([&] { return calls("pastpaperResume") == 2; }, 2s));
    runFor(1s);
    EXPECT_FALSE(engine->isPaused());
    EXPECT_FALSE(engine->moduleClock()->isFrozen());
    EXPECT_FALSE(engine->serverAttempt()->timing.paused);
}

TEST_F(PastpaperTest, APauseAnsweredAfterItsLimitResumesTheServerThatDidPause) {
    startFirstModule();
    counted.holdPauseReplies(time, 6s);
    const auto before = engine->remainingTime().value();

    // The student keeps going on a running clock.
    EXPECT_FALSE(settle(engine->pause()));
    EXPECT_FALSE(engine->isPaused());
    EXPECT_FALSE(engine->moduleClock()->isFrozen());
    EXPECT_EQ(calls("pastpaperResume"), 0);

    // The late answer says the server paused: it is resumed, so both clocks run.
    ASSERT_TRUE(runUntil([&] { return calls("pastpaperResume") == 1; }, 2s));
    ASSERT_TRUE(runUntil([&] { return !engine->serverAttempt()->timing.paused; }, 1s));
    EXPECT_TRUE(engine->isOnline());
    EXPECT_FALSE(engine->isPaused());
    EXPECT_LT(engine->remainingTime().value(), before);
}

TEST_F(PastpaperTest, TheFirstFigureAfterStartIsTakenEvenWhenLonger) {
    // The start reaches the server more than 10 s late (four lost tries):
    // the server's module time starts then, and the engine takes its
    // longer figure.
    openEngine();
    for (int lost = 0; lost < 4; ++lost)
        api.queueFailure(NetworkError(NetworkError::kNoConnection));
    settle(engine->start());
    ASSERT_TRUE(runUntil([&] { return serverState() == AttemptState::module1Active; }, 60s));
    EXPECT_GE(time.monotonicNow(), 10s);
    EXPECT_GE(engine->remainingTime().value(), kModuleTime - 1s);
}

struct CadenceRow {
    std::optional<std::int64_t> pollAfterMs;
    std::chrono::seconds pollingFor;
    std::chrono::milliseconds expected;
};

TEST(ResultPollCadence, FollowsTheServerThenSlowsAfterAMinute) {
    const CadenceRow rows[] = {
        {std::nullopt, 0s, 2000ms}, // a failed poll, or no advice
        {0, 0s, 2000ms},            // advice that is not positive
        {-5, 10s, 2000ms},
        {5000, 0s, 5000ms},
        {500, 59s, 500ms},
        {5000, 60s, 10000ms}, // a minute of polling: every 10 s
        {std::nullopt, 60s, 10000ms},
        {30000, 5min, 10000ms},
    };
    for (const CadenceRow &row : rows) {
        EXPECT_EQ(nextResultPoll(EngineTimings{}, row.pollAfterMs, row.pollingFor), row.expected)
            << "after " << row.pollAfterMs.value_or(-1) << " ms advice, " << row.pollingFor.count()
            << " s of polling";
    }
}

} // namespace
} // namespace quorlan::test
