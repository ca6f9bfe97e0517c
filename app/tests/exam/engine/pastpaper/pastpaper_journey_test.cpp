/*
 * Takes practice sittings through the engine, the real store and the built-in backend on fake
 * time. One runs from the welcome step to the scored result; others close the engine midway and
 * build a new one over the same store, so what it shows must come from saved state or the server.
 * settle() drives a task to its end, and runUntil() waits for effects that arrive later.
 */
#include "pastpaper_test_fixture.h"

namespace quorlan::test {
namespace {

TEST_F(PastpaperTest, APracticeTestRunsFromOpeningToItsResultWithAPauseOnTheWay) {
    openEngine();
    EXPECT_EQ(engine->phase(), ExamPhase::welcome);
    EXPECT_EQ(engine->currentModuleId(), kFirst);
    EXPECT_EQ(engine->remainingTime().value(), kModuleTime);

    settle(engine->start());
    EXPECT_EQ(engine->phase(), ExamPhase::running);
    // start() can settle before the server knows of it, because the start travels through the
    // outbox; the server's state is therefore waited for separately.
    ASSERT_TRUE(runUntil([&] { return serverState() == AttemptState::module1Active; }, 5s));
    engine->setAnswer(kChoice, "B");
    engine->setAnswer(kTyped, "12");
    engine->toggleFlag(kFlagged);
    runFor(30s);

    // Paused: the clock stands still here and on the server.
    EXPECT_TRUE(settle(engine->pause()));
    EXPECT_TRUE(engine->isPaused());
    const auto paused = engine->remainingTime().value();
    runFor(2min);
    EXPECT_EQ(engine->remainingTime().value(), paused);
    EXPECT_TRUE(engine->serverAttempt()->timing.paused);

    settle(engine->resume());
    EXPECT_FALSE(engine->isPaused());
    EXPECT_FALSE(engine->serverAttempt()->timing.paused);
    runFor(5s);
    EXPECT_LT(engine->remainingTime().value(), paused);

    // The second module came with the paper: it begins at once.
    settle(engine->submit());
    EXPECT_EQ(engine->currentModuleId(), kSecond);
    EXPECT_EQ(engine->phase(), ExamPhase::running);
    EXPECT_TRUE(engine->submittedModules().contains(kFirst));
    ASSERT_TRUE(runUntil([&] { return serverState() == AttemptState::module2Active; }, 5s));
    engine->setAnswer(kLaterChoice, "C");

    settle(engine->submit());
    EXPECT_EQ(engine->phase(), ExamPhase::submitting);
    ASSERT_TRUE(runUntil([&] { return engine->phase() == ExamPhase::done; }, 5s));
    EXPECT_EQ(engine->doneReason(), ExamDoneReason::submitted);

    // Scored on the second poll, 2 s after the first.
    ASSERT_TRUE(runUntil([&] { return engine->result().value().has_value(); }, 10s));
    EXPECT_EQ(engine->result().value()->state, AttemptState::completed);
    EXPECT_EQ(engine->result().value()->attemptId, kAttempt);
    EXPECT_EQ(calls("pastpaperResult"), 2);
    EXPECT_EQ(calls("pastpaperPause"), 1);
    EXPECT_EQ(calls("pastpaperResume"), 1);
    // The engine queues its store writes, so they must land before the row is read.
    await(engine->writesSettled());
    EXPECT_EQ(await(store->attemptById(kAttempt))->localPhase, "done");
}

TEST_F(PastpaperTest, ASittingSavedAndLeftOpensInANewEngineAsItWasLeft) {
    startFirstModule();
    engine->setAnswer(kChoice, "B");
    engine->setAnswer(kTyped, "12");
    engine->toggleFlag(kFlagged);
    runFor(40s);

    const SaveAndExitResult left = settle(engine->saveAndExit());
    EXPECT_TRUE(left.paused);
    EXPECT_EQ(engine->phase(), ExamPhase::done);
    EXPECT_EQ(engine->doneReason(), ExamDoneReason::savedAndExited);
    const auto remaining = engine->remainingTime().value();
    closeEngine();
    // No engine exists now, so no sitting reacts while time moves; steps of 1 s make this 600
    // rounds instead of 6000 at the default 100 ms.
    runFor(10min, 1s);

    engine = newEngine();
    openEngine();
    EXPECT_EQ(engine->phase(), ExamPhase::running);
    EXPECT_EQ(engine->currentModuleId(), kFirst);
    EXPECT_TRUE(engine->isPaused());
    EXPECT_EQ(engine->answerFor(kChoice), "B");
    EXPECT_EQ(engine->answerFor(kTyped), "12");
    EXPECT_TRUE(engine->isFlagged(kFlagged));
    EXPECT_FALSE(engine->isFlagged(kChoice));
    // Exact equality holds because the sitting was left paused: none of the ten minutes is
    // charged.
    EXPECT_EQ(engine->remainingTime().value(), remaining);

    settle(engine->resume());
    runFor(3s);
    EXPECT_LT(engine->remainingTime().value(), remaining);
}

TEST_F(PastpaperTest, ASittingResumedAfterTheComputerWasOffHasLostThatTime) {
    startFirstModule();
    engine->setAnswer(kChoice, "A");
    const auto before = engine->remainingTime().value();
    // Closed without a pause, so the module still counts as running and the time away is charged.
    closeEngine();

    // Off for ten minutes, and no connection when it comes back.
    time.setWallTime(time.wallNow() + 10min);
    // The opening's call to the backend fails, so the engine has to go by the attempt in the
    // store.
    api.queueFailure(NetworkError(NetworkError::kNoConnection));
    engine = newEngine();
    settle(engine->open());
    EXPECT_FALSE(engine->problem().value().has_value());
    EXPECT_EQ(engine->phase(), ExamPhase::running);
    EXPECT_EQ(engine->answerFor(kChoice), "A");
    // Counted in seconds: ten minutes away cost 600, with 1 s of tolerance.
    EXPECT_NEAR(static_cast<double>((before - engine->remainingTime().value()).count()), 600.0,
                1.0);
}

TEST_F(PastpaperTest, AFirstOpeningWithoutAConnectionAsksForOne) {
    api.queueFailure(NetworkError(NetworkError::kNoConnection));
    // Not openEngine(), which also asserts that attempt 9123 was loaded. Here the store holds no
    // earlier copy to fall back on, so the phase stays at loading.
    settle(engine->open());
    ASSERT_TRUE(engine->problem().value().has_value());
    EXPECT_EQ(engine->problem().value()->kind, EngineProblemKind::loadFailed);
    EXPECT_TRUE(engine->problem().value()->retryable);
    EXPECT_FALSE(engine->isOnline());
    EXPECT_EQ(engine->phase(), ExamPhase::loading);
}

} // namespace
} // namespace quorlan::test
