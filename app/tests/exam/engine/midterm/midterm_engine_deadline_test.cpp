#include "core/clock/monotonic_clock.h"
#include "core/http/api_exception.h"
#include "midterm_engine_fixture.h"

namespace quorlan::test {
namespace {

class MidtermDeadlineTest : public MidtermEngineTest {
protected:
    // Time left until the module's local deadline.
    std::chrono::microseconds untilDeadline() const {
        return engine->moduleClock()->deadline() - time.monotonicNow();
    }
};

TEST_F(MidtermDeadlineTest, SyncsOnceMoreTenSecondsBeforeTheDeadline) {
    openSitting();
    // Heartbeat syncs fall every 15 s from the start; 10 s before the
    // deadline falls between two of them.
    run(untilDeadline() - 11s, 1s);
    const int before = callsOf("midtermSync");
    run(2s, 100ms);
    EXPECT_EQ(callsOf("midtermSync"), before + 1);
    EXPECT_EQ(engine->phase(), ExamPhase::running);
}

TEST_F(MidtermDeadlineTest, ATimeUpOfflineIsHandedInAndGoesOnOnceBack) {
    openSitting();
    run(untilDeadline() - 12s, 1s);
    // The connection goes: the sync 10 s before the deadline and its
    // retries find no server.
    for (int failure = 0; failure < 4; ++failure)
        api.queueFailure(NetworkError(NetworkError::kNoConnection));
    run(12s + 100ms, 100ms);
    EXPECT_FALSE(engine->isOnline());
    EXPECT_EQ(engine->phase(), ExamPhase::offlineWaiting);
    EXPECT_FALSE(engine->offscreenGuard().isWatching());

    // Handed in 750 ms after the server's deadline, connection or not.
    run(1s, 100ms);
    EXPECT_TRUE(engine->submittedModules().contains(kFirstModule));
    const auto ops = journalOps(kFirstModule);
    EXPECT_NE(std::find(ops.begin(), ops.end(), JournalOp::submit), ops.end());

    // Back online, the hand-in goes out and the next module starts.
    run(40s, 250ms);
    EXPECT_TRUE(engine->isOnline());
    EXPECT_EQ(callsOf("midtermSubmit"), 1);
    EXPECT_EQ(engine->currentModuleId(), kSecondModule);
    EXPECT_EQ(engine->phase(), ExamPhase::running);
}

} // namespace
} // namespace quorlan::test
