// The operations the kinds change the sitting through.
#include "exam_engine_fixture.h"

namespace quorlan::test {
namespace {

TEST_F(ExamEngineTest, BeginningAModuleStartsItFresh) {
    // These calls leave an eliminator, an eliminated choice, a later question and a transition
    // behind, so that the checks below would notice whichever of them survived the new module.
    engine->toggleEliminator();
    engine->toggleElimination(kChoice, "A");
    engine->next();
    engine->toTransition(1, 2);
    ModuleContent next;
    next.id = 12;
    next.order = 2;
    next.questions = std::vector<Question>{choiceQuestion(201, 1, {"A", "B"})};
    // The content has to be held before the module begins, since questions() is answered from it.
    engine->putModuleContent(next);
    changes = 0;

    engine->beginModule(12, ExamPhase::running, TestEngine::kModuleTime);
    EXPECT_EQ(engine->currentModuleId(), 12);
    EXPECT_EQ(engine->questions().at(0).id, 201);
    EXPECT_EQ(engine->currentIndex(), 0);
    EXPECT_FALSE(engine->eliminatorOn());
    EXPECT_TRUE(engine->eliminatedFor(kChoice).empty());
    EXPECT_EQ(engine->transition(), std::nullopt);
    EXPECT_EQ(engine->phase(), ExamPhase::running);
    EXPECT_EQ(engine->moduleOrderOf(12), 2);
    ASSERT_NE(engine->moduleContent(12), nullptr);
    EXPECT_EQ(engine->moduleContent(13), nullptr);
    EXPECT_EQ(changes, 1);
}

TEST_F(ExamEngineTest, ChangesInABatchAreHeardOnceAtItsEnd) {
    {
        // A batch holds back notifications until its scope ends. Batches nest: the end of the
        // inner one tells nothing, and the end of the outer one tells once for the three changes.
        TestEngine::ChangeBatch batch(*engine);
        engine->setPaused(true);
        engine->setPendingCount(3);
        {
            TestEngine::ChangeBatch inner(*engine);
            engine->showPhase(ExamPhase::review);
        }
        EXPECT_EQ(changes, 0); // the outer batch still holds it
    }
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(engine->isPaused());
    EXPECT_EQ(engine->pendingCount(), 3);
    EXPECT_EQ(engine->phase(), ExamPhase::review);

    {
        TestEngine::ChangeBatch batch(*engine);
        // The engine is already paused, so this batch has nothing to tell and the count stays at
        // 1.
        engine->setPaused(true); // no change
    }
    EXPECT_EQ(changes, 1);
}

TEST_F(ExamEngineTest, SeqsOnlyMoveForward) {
    engine->continueJournalAfter(5);
    // A lower value is ignored. If it were taken, the next entry would get seq 3 and reuse a
    // number already given out.
    engine->continueJournalAfter(2);
    EXPECT_EQ(engine->appendJournal(JournalOp::flag, {.qid = kChoice}).seq, 6);

    engine->acknowledgeSeq(kModule, 4);
    engine->acknowledgeSeq(kModule, 2);
    EXPECT_EQ(engine->acknowledgedSeq(kModule), 4);
    // A module that was never acknowledged reads as 0, which lies below the first seq.
    EXPECT_EQ(engine->acknowledgedSeq(12), 0);
}

TEST_F(ExamEngineTest, ADoneSittingKeepsItsReasonUnlessTerminated) {
    struct Step {
        ExamDoneReason given;
        ExamDoneReason kept;
        // How many change notifications the call causes.
        int heard;
    };
    // The steps run on one engine, so each starts from the reason the one before left. Submitted
    // holds against savedAndExited, terminated replaces it, and a later submitted cannot undo
    // that.
    const Step steps[] = {
        {ExamDoneReason::submitted, ExamDoneReason::submitted, 1},
        {ExamDoneReason::savedAndExited, ExamDoneReason::submitted, 0},
        {ExamDoneReason::terminated, ExamDoneReason::terminated, 1},
        {ExamDoneReason::submitted, ExamDoneReason::terminated, 0},
    };
    // Gives finish a transition to clear.
    engine->toTransition(1, 2);
    changes = 0;
    for (const Step &step : steps) {
        const int before = changes;
        engine->finish(step.given);
        EXPECT_EQ(engine->phase(), ExamPhase::done);
        EXPECT_EQ(engine->doneReason(), step.kept);
        EXPECT_EQ(engine->transition(), std::nullopt);
        EXPECT_EQ(changes - before, step.heard);
    }
}

} // namespace
} // namespace quorlan::test
