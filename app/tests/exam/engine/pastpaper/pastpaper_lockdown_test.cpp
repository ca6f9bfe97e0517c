#include "pastpaper_test_fixture.h"

namespace quorlan::test {
namespace {

TEST_F(PastpaperTest, TheLockdownIsWantedOnlyWhileModulesRun) {
    openEngine();
    EXPECT_FALSE(engine->wantsLockdown()); // the welcome step

    settle(engine->start());
    ASSERT_TRUE(engine->wantsLockdown());
    engine->ensureLockdown();
    engine->ensureLockdown(); // held already: entered once
    EXPECT_TRUE(engine->lockdown().locked());
    EXPECT_EQ(lockdownBridge.lockEnters, 1);
    EXPECT_EQ(lockdownBridge.strictArgs, std::vector<bool>{false});

    // Between the two modules it stays; after the last one it goes.
    settle(engine->submit());
    EXPECT_TRUE(engine->lockdown().locked());
    settle(engine->submit());
    EXPECT_EQ(engine->phase(), ExamPhase::submitting);
    EXPECT_FALSE(engine->lockdown().locked());
    EXPECT_EQ(lockdownBridge.lockExits, 1);
}

TEST_F(PastpaperTest, LeavingLetsTheLockdownGo) {
    startFirstModule();
    engine->ensureLockdown();
    engine->setAnswer(kChoice, "D");
    settle(engine->leave());
    EXPECT_FALSE(engine->wantsLockdown());
    EXPECT_FALSE(engine->lockdown().locked());
    // The last change went to the server on the way out.
    EXPECT_EQ(calls("pastpaperSync"), 1);
}

TEST_F(PastpaperTest, AnAttemptBegunElsewhereReplacesTheOneResumedHere) {
    // A newer attempt of the paper stands on this computer; the server goes
    // on with its own.
    openEngine();
    closeEngine();
    AttemptRecord stale = *await(store->attemptById(kAttempt));
    stale.id = kAttempt + 100;
    await(store->upsertAttempt(stale));

    engine = newEngine();
    openEngine();
    EXPECT_EQ(engine->phase(), ExamPhase::welcome);
    await(engine->writesSettled());
    EXPECT_TRUE(await(store->attemptById(kAttempt + 100))->terminalAt.has_value());
    EXPECT_FALSE(await(store->attemptById(kAttempt))->terminalAt.has_value());
}

} // namespace
} // namespace quorlan::test
