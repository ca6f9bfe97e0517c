/*
 * Drives the flow controller without pages, through its actions, and checks which view it reports
 * and whether the lock is held. The usual path is prepare, rules, code, pre-check and running,
 * then a transition between modules or the terminated and done views. Actions that reach the
 * server are coroutines on fake time: finish runs one to its end and rethrows its failure, while
 * observe with runUntil serves where a test inspects the outcome or a state in between. Failures
 * are queued on the backend or scripted into the native bridge before the call they should hit.
 */
#include "core/http/api_exception.h"
#include "exam/engine/lockdown/precheck_failed.h"
#include "exam/engine/midterm/midterm_blocked.h"
#include "midterm_flow_fixture.h"

namespace quorlan::test {
namespace {

TEST_F(MidtermFlowTest, AWrongCodeKeepsTheCodePageAndTheRightOneLeadsToThePrecheck) {
    EXPECT_EQ(flow->view(), MidtermView::opening);
    EXPECT_TRUE(flow->needsAwake());
    finish(flow->prepare());
    EXPECT_EQ(flow->view(), MidtermView::rules);
    EXPECT_EQ(flow->subjectLabel(), "Math");

    flow->proceedFromRules();
    EXPECT_EQ(flow->view(), MidtermView::code);
    // Observed and not finished, because the refusal must reach the caller as an ApiError while
    // the controller stays on the code view.
    auto wrong = observe(flow->submitCode("111111"));
    runUntil(wrong);
    try {
        wrong->outcome().get();
        FAIL() << "a wrong code passed";
    } catch (const ApiError &error) {
        EXPECT_EQ(error.status(), 403);
        EXPECT_EQ(error.code(), "code_incorrect");
    }
    EXPECT_EQ(flow->view(), MidtermView::code);
    EXPECT_EQ(flow->step(), MidtermStep::code);

    finish(flow->submitCode(kCode));
    EXPECT_EQ(flow->view(), MidtermView::precheck);
    // One call for each of the three actions so far: the prepare, the wrong code and the right
    // code.
    EXPECT_EQ(callsOf("midtermPrepare"), 3);

    // Back from the pre-check lets go of a lock taken there.
    finish(flow->lockAndOpen());
    EXPECT_EQ(flow->view(), MidtermView::running);
    EXPECT_TRUE(engine->lockdown().locked());
}

TEST_F(MidtermFlowTest, AVerifiedCodeGoesFromTheRulesStraightToThePrecheck) {
    finish(flow->prepare());
    // The code can be submitted without going through proceedFromRules. What is remembered is that
    // it was verified, so the next step from the rules skips the code view.
    finish(flow->submitCode(kCode));
    flow->backToRules();
    EXPECT_EQ(flow->view(), MidtermView::rules);
    flow->proceedFromRules();
    EXPECT_EQ(flow->view(), MidtermView::precheck);
}

TEST_F(MidtermFlowTest, BackFromThePrecheckReleasesTheLock) {
    finish(flow->prepare());
    finish(flow->submitCode(kCode));
    // A lock taken on the page whose opening then failed stays held.
    finish(engine->lock());
    EXPECT_TRUE(engine->lockdown().locked());
    flow->backFromPrecheck();
    EXPECT_FALSE(engine->lockdown().locked());
    EXPECT_EQ(flow->view(), MidtermView::rules);
}

TEST_F(MidtermFlowTest, AFailingPrecheckPassesToThePageAndLeavesTheStep) {
    finish(flow->prepare());
    flow->proceedFromRules();
    finish(flow->submitCode(kCode));
    native.entries.push_back([]() -> PrecheckReport {
        PrecheckReport report = FakeLockdownBridge::okReport();
        report.ok = false;
        throw PrecheckFailed(report, R"({"ok":false})");
    });
    auto locking = observe(flow->lockAndOpen());
    runUntil(locking);
    EXPECT_THROW(locking->outcome().get(), PrecheckFailed);
    EXPECT_EQ(flow->view(), MidtermView::precheck);
    EXPECT_FALSE(engine->lockdown().locked());
}

TEST_F(MidtermFlowTest, TheServerAskingForTheCodeAtOpeningLeadsBackToTheCodePage) {
    finish(flow->prepare());
    flow->proceedFromRules();
    finish(flow->submitCode(kCode));
    // challenge and session pass; every open try is refused for the code.
    auto locking = observe(engine->lock());
    runUntil(locking);
    locking->outcome().get();
    ApiErrorBody body;
    body.code = "code_required";
    // Queued after the lock has settled, so that the failure meets a call made by lockAndOpen and
    // not one made by the lock. The action itself must end without throwing: the refusal shows as
    // a change of view and a released lock.
    api.queueFailure(ApiError(403, body));
    finish(flow->lockAndOpen());
    EXPECT_EQ(flow->view(), MidtermView::code);
    EXPECT_FALSE(engine->lockdown().locked());
}

TEST_F(MidtermFlowTest, UpdateRequiredWhilePreparingStaysForTheFlowsLife) {
    api.queueFailure(UpdateRequired(std::string("9.0.0"), std::nullopt, "", std::nullopt));
    finish(flow->prepare());
    EXPECT_EQ(flow->view(), MidtermView::updateRequired);
    EXPECT_TRUE(flow->updateRequired());
    // Nothing is queued for this second call, yet the view stays: once seen, the demand for an
    // update is not undone by a later prepare.
    finish(flow->prepare());
    EXPECT_EQ(flow->view(), MidtermView::updateRequired);
}

TEST_F(MidtermFlowTest, AFailedPrepareShowsTheErrorPageAndTryAgainOpens) {
    api.queueFailure(NetworkError("offline"));
    finish(flow->prepare());
    EXPECT_EQ(flow->view(), MidtermView::openFailed);
    // The view turns back to opening inside the call, before fake time lets the server answer.
    auto again = observe(flow->prepare());
    EXPECT_EQ(flow->view(), MidtermView::opening);
    runUntil(again);
    EXPECT_EQ(flow->view(), MidtermView::rules);
}

TEST_F(MidtermFlowTest, LeavingTheWindowTooOftenHoldsTheTerminatedPageThenShowsTheEnd) {
    openSitting();
    EXPECT_TRUE(flow->needsAwake());
    native.away = true;
    run(7s, 250ms);
    ASSERT_TRUE(flow->isTerminated());
    EXPECT_EQ(flow->view(), MidtermView::terminated);
    EXPECT_FALSE(flow->needsAwake());
    EXPECT_TRUE(flow->holdTimerMade());
    // Coming back does not undo the ending. The page is still up 5 s later and gone at 6.5 s,
    // which brackets the hold without fixing its exact length.
    native.away = false;
    run(5s, 250ms);
    EXPECT_EQ(flow->view(), MidtermView::terminated);
    run(1500ms, 250ms);
    EXPECT_EQ(flow->view(), MidtermView::done);
    // The page never comes back for this controller.
    run(10s, 500ms);
    EXPECT_EQ(flow->view(), MidtermView::done);
}

TEST_F(MidtermFlowTest, SeeResultLeavesTheTerminatedPageAtOnce) {
    openSitting();
    native.away = true;
    run(7s, 250ms);
    ASSERT_EQ(flow->view(), MidtermView::terminated);
    flow->seeResult();
    EXPECT_EQ(flow->view(), MidtermView::done);
    run(10s, 500ms);
    EXPECT_EQ(flow->view(), MidtermView::done);
}

TEST_F(MidtermFlowTest, TheNoticeShowsOnceTheStudentIsBackAndGoesWithGotIt) {
    openSitting();
    native.away = true;
    run(500ms, 250ms);
    ASSERT_TRUE(engine->offscreen().value());
    EXPECT_TRUE(engine->offscreen().value()->countdown);
    native.away = false;
    run(500ms, 250ms);
    ASSERT_TRUE(engine->offscreenGuard().warning().value());
    int changes = 0;
    // Connected after the notice is up, so the count covers the dismissal alone.
    QObject::connect(flow.get(), &MidtermFlowController::changed, [&] { ++changes; });
    flow->dismissNotice();
    EXPECT_FALSE(engine->offscreenGuard().warning().value());
    EXPECT_EQ(changes, 1); // told through the guard's notifier
}

TEST_F(MidtermFlowTest, TheTransitionPageSharesItsKeyWithOfflineWaiting) {
    EXPECT_EQ(midtermViewKey(MidtermView::transition), "transition");
    EXPECT_EQ(midtermViewKey(MidtermView::offlineWaiting), "transition");
    EXPECT_EQ(midtermViewKey(MidtermView::sessionMoved), "sessionMoved");
}

TEST_F(MidtermFlowTest, TheModuleEndLeadsThroughTheTransitionToTheNextModule) {
    openSitting();
    EXPECT_EQ(flow->nextModuleNumber(), 2);
    // 35 minutes less 5 s goes by in 2095 steps of 1 s. The rest is taken in steps of 250 ms, at
    // most 40 of them or 10 s, to stop as soon as the transition begins; it is over 2 s later.
    run(kModuleTime - 5s, 1s);
    for (int step = 0; step < 40 && engine->phase() != ExamPhase::transition; ++step)
        run(250ms);
    EXPECT_EQ(flow->view(), MidtermView::transition);
    EXPECT_EQ(flow->nextModuleNumber(), 2);
    run(2s, 250ms);
    EXPECT_EQ(flow->view(), MidtermView::running);
}

TEST_F(MidtermFlowTest, DisposingReleasesTheLockAndDisposesTheEngineOnce) {
    openSitting();
    const int exits = native.lockExits;
    flow->dispose();
    EXPECT_FALSE(engine->lockdown().locked());
    EXPECT_TRUE(engine->isDisposed());
    EXPECT_GT(native.lockExits, exits);
    EXPECT_FALSE(flow->needsAwake());
    // A second dispose must be harmless, and TearDown still destroys the controller after it.
    flow->dispose();
}

TEST_F(MidtermFlowTest, APrepareAnsweringAfterDisposalChangesNothing) {
    // The request is left open: the backend answers on fake time, and none passes before dispose.
    // The late answer must neither emit changed nor move the load state.
    auto preparing = observe(flow->prepare());
    int changes = 0;
    QObject::connect(flow.get(), &MidtermFlowController::changed, [&] { ++changes; });
    flow->dispose();
    runUntil(preparing);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(flow->loadState(), MidtermLoadState::opening);
}

} // namespace
} // namespace quorlan::test
