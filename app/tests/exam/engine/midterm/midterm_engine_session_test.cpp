#include "core/http/api_exception.h"
#include "core/native_bridge/native_bridge_exception.h"
#include "exam/engine/lockdown/proof_refused.h"
#include "exam/engine/midterm/midterm_blocked.h"
#include "midterm_engine_fixture.h"

namespace quorlan::test {
namespace {

ApiError serverBusy() {
    ApiErrorBody body;
    body.detail = "busy";
    return ApiError(503, std::move(body));
}

ApiError notLive() {
    ApiErrorBody body;
    body.detail = "This midterm is no longer running.";
    body.reason = "desktop_not_live";
    body.desktopRequired = true;
    return ApiError(409, std::move(body));
}

class MidtermSessionTest : public MidtermEngineTest {
protected:
    void prepared() {
        auto preparing = observe(engine->prepare(kCode));
        runUntil(preparing);
        preparing->outcome().get();
    }
};

TEST_F(MidtermSessionTest, LockBeforePrepareIsAStateError) {
    auto locking = observe(engine->lock());
    runUntil(locking);
    EXPECT_THROW(locking->outcome().get(), std::logic_error);
    EXPECT_EQ(native.lockEnters, 0);
}

TEST_F(MidtermSessionTest, OpenAsksForTheCodeTheBackendWants) {
    auto preparing = observe(engine->prepare());
    runUntil(preparing);
    EXPECT_TRUE(preparing->outcome().get().requiresCode);
    auto locking = observe(engine->lock());
    runUntil(locking);
    locking->outcome().get();
    EXPECT_TRUE(engine->lockdown().locked());
    EXPECT_TRUE(engine->hasDesktopSession());
    EXPECT_EQ(native.strictArgs, std::vector<bool>{true});

    auto opening = observe(engine->open());
    runUntil(opening);
    EXPECT_THROW(opening->outcome().get(), MidtermCodeRequired);
    EXPECT_EQ(engine->phase(), ExamPhase::loading);
}

TEST_F(MidtermSessionTest, ARefusedProofIsNotTriedAgainAndReleasesTheLock) {
    prepared();
    native.proof = [](std::int64_t, const std::string &) -> LockdownProof {
        throw NativeBridgeException(-7, "qn_prove", "no key");
    };
    auto locking = observe(engine->lock());
    runUntil(locking);
    EXPECT_THROW(locking->outcome().get(), ProofRefused);
    EXPECT_EQ(callsOf("midtermChallenge"), 1);
    EXPECT_EQ(native.proofs, 1);
    EXPECT_FALSE(engine->lockdown().locked());
    EXPECT_EQ(native.lockExits, 1);
}

TEST_F(MidtermSessionTest, TransientSessionFailuresAreTriedThreeTimesAndTheLastFailsAtOnce) {
    prepared();
    for (int failure = 0; failure < 3; ++failure)
        api.queueFailure(serverBusy());
    auto locking = observe(engine->lock());
    // Calls at 0, 720 and 2040 ms (120 ms each, 600 and 1200 ms between).
    run(2100ms, 60ms);
    EXPECT_FALSE(locking->isSettled());
    EXPECT_EQ(callsOf("midtermChallenge"), 3);
    // The third reply fails the lock then and there: no wait after it.
    run(60ms, 60ms);
    ASSERT_TRUE(locking->isSettled());
    try {
        locking->outcome().get();
        ADD_FAILURE() << "the lock went through";
    } catch (const ApiError &error) {
        EXPECT_EQ(error.status(), 503);
    }
    EXPECT_EQ(callsOf("midtermChallenge"), 3);
    EXPECT_FALSE(engine->lockdown().locked());
}

TEST_F(MidtermSessionTest, ALostLockBlocksUntilRelock) {
    openSitting();
    run(1s);
    ASSERT_TRUE(engine->offscreenGuard().isWatching());

    // The native side lets the lock go and cannot enter it again.
    native.nativeHolds = false;
    native.entries.push_back(
        []() -> PrecheckReport { throw NativeBridgeException(-1, "qn_lock_enter", "gone"); });
    run(3s, 250ms);
    EXPECT_EQ(engine->blockReason().value(), MidtermBlockReason::lockLost);
    EXPECT_FALSE(engine->offscreenGuard().isWatching());

    // No heartbeat sync while blocked.
    const int syncs = callsOf("midtermSync");
    run(31s, 500ms);
    EXPECT_EQ(callsOf("midtermSync"), syncs);

    auto relocking = observe(engine->relock());
    runUntil(relocking);
    relocking->outcome().get();
    EXPECT_FALSE(engine->blockReason().value());
    EXPECT_TRUE(engine->lockdown().locked());
    run(1s);
    EXPECT_TRUE(engine->offscreenGuard().isWatching());
    run(15s, 500ms);
    EXPECT_GT(callsOf("midtermSync"), syncs);
    EXPECT_EQ(engine->phase(), ExamPhase::running);
}

// Another computer opened the sitting: once this engine's own session
// request was answered, the refusal blocks and lets the lock go.
TEST_F(MidtermSessionTest, ASessionReplacedElsewhereBlocksAndReleasesTheLock) {
    openSitting();
    run(15s, 500ms);
    const int syncs = callsOf("midtermSync");
    EXPECT_GE(syncs, 1); // the heartbeat syncs with nothing changed

    auto challenging = observe(api.midtermChallenge(kAttempt));
    runUntil(challenging);
    LockdownSessionRequest elsewhere;
    elsewhere.nonce = challenging->outcome().get().nonce;
    elsewhere.mac = std::string(64, 'b');
    elsewhere.precheck = "{}";
    auto taking = observe(api.midtermSession(kAttempt, elsewhere));
    runUntil(taking);
    taking->outcome().get();

    // The next heartbeat sync is refused.
    run(16s, 500ms);
    EXPECT_EQ(engine->blockReason().value(), MidtermBlockReason::sessionReplaced);
    EXPECT_FALSE(engine->lockdown().locked());
    EXPECT_FALSE(engine->hasDesktopSession());
    EXPECT_FALSE(engine->offscreenGuard().isWatching());

    // Taking the sitting back: a new session, and the held work goes out.
    auto relocking = observe(engine->relock());
    runUntil(relocking);
    relocking->outcome().get();
    EXPECT_FALSE(engine->blockReason().value());
    EXPECT_TRUE(engine->hasDesktopSession());
    const int before = callsOf("midtermSync");
    run(16s, 500ms);
    EXPECT_GT(callsOf("midtermSync"), before);
    EXPECT_FALSE(engine->blockReason().value());
}

// A sitting the backend says is no longer live ends as handed in, for good:
// its rows are cleaned up and the result is asked for.
TEST_F(MidtermSessionTest, NoLongerLiveFinishesAsSubmittedForGood) {
    openSitting();
    api.queueFailure(notLive());
    engine->setAnswer(3001, "A");
    run(3500ms);
    EXPECT_EQ(engine->phase(), ExamPhase::done);
    EXPECT_EQ(engine->doneReason(), ExamDoneReason::submitted);
    EXPECT_FALSE(engine->lockdown().locked());
    run(1s);
    EXPECT_GE(callsOf("midtermResult"), 1);
    await(engine->writesSettled());
    const auto row = await(store->attemptById(kAttempt));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->localPhase, "done");
    EXPECT_TRUE(row->terminalAt);
    EXPECT_EQ(await(store->countUnsent(kAttempt, OutboxLane::exam)), 0);
}

} // namespace
} // namespace quorlan::test
