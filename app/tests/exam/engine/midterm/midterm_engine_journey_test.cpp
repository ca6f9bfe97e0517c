#include "core/http/api_exception.h"
#include "midterm_engine_fixture.h"

#include <algorithm>

namespace quorlan::test {
namespace {

bool has(const std::vector<JournalOp> &ops, JournalOp op) {
    return std::find(ops.begin(), ops.end(), op) != ops.end();
}

} // namespace

// A new engine prepared on the ended attempt ends at once, for good.
void MidtermEngineTest::reopenAndExpectDone(ExamDoneReason reason) {
    engine->dispose();
    await(engine->writesSettled());
    engine = std::make_unique<MidtermEngine>(deps(), kMidterm, "Ada");
    const int polls = callsOf("midtermResult");
    auto preparing = observe(engine->prepare());
    runUntil(preparing);
    preparing->outcome().get();
    EXPECT_EQ(engine->phase(), ExamPhase::done);
    EXPECT_EQ(engine->doneReason(), reason);
    run(1s);
    EXPECT_GT(callsOf("midtermResult"), polls);
}

namespace {

TEST_F(MidtermEngineTest, FromPrepareToResultWithHandInsAtTheDeadlines) {
    openSitting();
    EXPECT_EQ(engine->questions().size(), 4u);
    EXPECT_EQ(engine->moduleCount(), 2);
    run(1s);
    EXPECT_TRUE(engine->offscreenGuard().isWatching());

    engine->setAnswer(3001, "A");
    engine->setAnswer(3002, "12");
    run(3500ms);
    EXPECT_EQ(callsOf("midtermSync"), 1); // 3 s after the last change

    // The module ends at the backend's deadline and is handed in 750 ms
    // after it, without the student doing anything.
    run(kModuleTime - 4s, 1s);
    EXPECT_EQ(engine->phase(), ExamPhase::transition);
    EXPECT_FALSE(engine->offscreenGuard().isWatching());
    EXPECT_EQ(callsOf("midtermSubmit"), 0);
    run(2s, 250ms);
    EXPECT_EQ(callsOf("midtermSubmit"), 1);
    EXPECT_TRUE(engine->submittedModules().contains(kFirstModule));
    EXPECT_EQ(engine->phase(), ExamPhase::running);
    EXPECT_EQ(engine->currentModuleId(), kSecondModule);
    EXPECT_EQ(engine->questions().size(), 3u);
    const auto firstOps = journalOps(kFirstModule);
    EXPECT_TRUE(has(firstOps, JournalOp::deadline));
    EXPECT_TRUE(has(firstOps, JournalOp::submit));

    // The last module ends in the hand-in too; the backend scores it and
    // the result is polled until it is complete.
    run(kModuleTime + 3s, 1s);
    EXPECT_EQ(engine->phase(), ExamPhase::done);
    EXPECT_EQ(engine->doneReason(), ExamDoneReason::submitted);
    EXPECT_EQ(callsOf("midtermSubmit"), 2);
    EXPECT_FALSE(engine->lockdown().locked());
    run(20s, 500ms);
    ASSERT_TRUE(engine->result().value());
    EXPECT_EQ(engine->result().value()->state, AttemptState::completed);

    await(engine->writesSettled());
    const auto row = await(store->attemptById(kAttempt));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->localPhase, "done");
    EXPECT_TRUE(journalOps(kFirstModule).empty()); // cleared with the receipt
    EXPECT_EQ(engine->pendingCount(), 0);

    // Preparing the finished midterm again ends a new engine at once.
    reopenAndExpectDone(ExamDoneReason::submitted);
}

TEST_F(MidtermEngineTest, StayingAwayEndsTheSittingAfterTheThirdStrike) {
    openSitting();
    run(1s, 250ms);
    native.away = true;
    // Strikes at about 0.25 s, 3.25 s and 6.25 s away.
    run(7s, 250ms);
    EXPECT_EQ(callsOf("midtermOffscreen"), 3);
    EXPECT_EQ(engine->phase(), ExamPhase::done);
    EXPECT_EQ(engine->doneReason(), ExamDoneReason::terminated);
    ASSERT_TRUE(engine->offscreen().value());
    EXPECT_TRUE(engine->offscreen().value()->limitReached);
    EXPECT_EQ(engine->offscreen().value()->count, 3);
    EXPECT_FALSE(engine->lockdown().locked());
    EXPECT_FALSE(engine->offscreenGuard().isWatching());

    // The backend confirmed it: the rows are cleaned up and the result asked for.
    run(2s, 250ms);
    EXPECT_GE(callsOf("midtermResult"), 1);
    await(engine->writesSettled());
    EXPECT_EQ(await(store->countUnsent(kAttempt, OutboxLane::urgent)), 0);
    const auto row = await(store->attemptById(kAttempt));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->localPhase, "done");

    reopenAndExpectDone(ExamDoneReason::terminated);
}

TEST_F(MidtermEngineTest, AStrikeRefusedForGoodStopsCounting) {
    openSitting();
    run(1s, 250ms);
    ApiErrorBody body;
    body.code = "invalid_event";
    body.detail = "The event was not accepted.";
    api.queueFailure(ApiError(422, std::move(body)));
    native.away = true;
    run(500ms, 250ms);
    native.away = false;
    run(1s, 250ms);
    EXPECT_EQ(callsOf("midtermOffscreen"), 1);
    EXPECT_EQ(engine->offscreenGuard().count(), 0);
    EXPECT_FALSE(engine->offscreen().value());
    ASSERT_TRUE(engine->problem().value());
    EXPECT_EQ(engine->problem().value()->kind, EngineProblemKind::sendRefused);

    // Two more refused strikes: still nothing counts and the sitting goes on.
    for (int strike = 0; strike < 2; ++strike) {
        api.queueFailure(ApiError(422, ApiErrorBody{}));
        native.away = true;
        run(500ms, 250ms);
        native.away = false;
        run(1s, 250ms);
    }
    EXPECT_EQ(callsOf("midtermOffscreen"), 3);
    EXPECT_EQ(engine->offscreenGuard().count(), 0);
    EXPECT_FALSE(engine->offscreenGuard().limitReached());
    EXPECT_EQ(engine->phase(), ExamPhase::running);
}

} // namespace
} // namespace quorlan::test
