/*
 * Runs ExamRuntime against fakes for time and the native side, with an ExamStore opened in a
 * temporary folder, to check how engines are made, kept and let go and how the runtime closes.
 * Work that waits on time moves on only when a test advances the fake clock, so a test can stop
 * while a write is still queued. TearDown closes the runtime after every test, including those
 * that closed it themselves, so a repeated close must succeed.
 */
#include "channels/power_events.h"
#include "core/api/fixtures/fixture_v1_api.h"
#include "exam/engine/midterm/midterm_engine.h"
#include "exam/engine/pastpaper/pastpaper_engine.h"
#include "exam/engine/runtime/exam_runtime.h"
#include "exam/engine/store/exam_store.h"
#include "fake_lockdown_bridge.h"
#include "fake_sealing_bridge.h"
#include "fake_time.h"
#include "observe.h"
#include "store_test_support.h"

#include <gtest/gtest.h>
#include <qn/toolkit/binary_messenger.h>

namespace quorlan::test {
namespace {

using namespace std::chrono_literals;

class ExamRuntimeTest : public ::testing::Test {
protected:
    // One test spells this id out in the message it expects, so the two must change together.
    static constexpr std::int64_t kUser = 42;

    void TearDown() override { EXPECT_TRUE(closeRuntime()); }

    // Closing waits on fake time (the engines' writes, the senders) and on
    // the store's worker thread.
    bool closeRuntime() {
        auto closing = observe(runtime->close());
        // One step may start a timer for the next, so each round runs the ready events and then
        // moves the clock by one call delay. The cap of 100 rounds ends the loop when the close
        // never settles.
        for (int round = 0; round < 100 && !closing->isSettled(); ++round) {
            qn::test::drainEvents();
            time.advance(FixtureV1Api::kCallDelay);
        }
        if (!qn::test::drainUntil([&] { return closing->isSettled(); }))
            return false;
        closing->outcome().get();
        return true;
    }

    // The runtime is declared last, so it is built after everything it is handed and destroyed
    // before it.
    TempFolder folder;
    FakeSealingBridge sealing;
    FakeLockdownBridge native;
    FakeTime time;
    // The same FakeTime also serves as the runtime's clock, wall clock and timers, so one advance
    // moves them all together.
    FixtureV1Api api{time, time};
    qn::MessengerLink link;
    PowerEvents powerEvents{link.app()};
    std::unique_ptr<ExamRuntime> runtime =
        std::make_unique<ExamRuntime>(ExamRuntime::Services{.api = api,
                                                            .native = native,
                                                            .clock = time,
                                                            .wallClock = time,
                                                            .timers = time,
                                                            .powerEvents = powerEvents},
                                      ExamStore::open(folder.path(), sealing, kUser), kUser);
};

TEST_F(ExamRuntimeTest, MakesEnginesOfBothKindsAndDropsThemOnceDisposedAndWritten) {
    auto midterm = runtime->midterm(14, "Ada");
    auto practice = runtime->pastpaper(7, "Ada");
    EXPECT_EQ(midterm->kind(), ExamKind::midterm);
    EXPECT_EQ(midterm->midtermId(), 14);
    EXPECT_EQ(practice->kind(), ExamKind::pastpaper);
    EXPECT_EQ(midterm->studentName(), "Ada");
    EXPECT_EQ(runtime->engineCount(), 2u);

    midterm->dispose();
    // Disposing is not enough to let an engine go; its writes must have settled too. Practice and
    // the new midterm then make 2, where a kept engine would make 3.
    await(midterm->writesSettled());
    auto another = runtime->midterm(14, "Ada");
    EXPECT_EQ(runtime->engineCount(), 2u); // the disposed one is gone
    practice->dispose();
    another->dispose();
}

TEST_F(ExamRuntimeTest, ADisposedEngineWithAWriteQueuedStaysAndIsWaitedForAtClose) {
    auto midterm = runtime->midterm(14, "Ada");
    auto preparing = observe(midterm->prepare("650274"));
    time.advance(FixtureV1Api::kCallDelay); // the reply queues the attempt row
    ASSERT_TRUE(preparing->isSettled());
    // Guards the setup: with no write queued, the dispose below would only repeat the case of the
    // test before.
    ASSERT_GT(midterm->pendingWrites(), 0);
    midterm->dispose();

    auto practice = runtime->pastpaper(7, "Ada");
    // The two are the disposed midterm, held by its queued write, and the new practice engine.
    EXPECT_EQ(runtime->engineCount(), 2u);
    practice->dispose();

    ASSERT_TRUE(closeRuntime());
    EXPECT_EQ(midterm->pendingWrites(), 0);
    EXPECT_EQ(runtime->engineCount(), 0u);
}

TEST_F(ExamRuntimeTest, AClosedRuntimeMakesNoEnginesAndClosesOnce) {
    ASSERT_TRUE(closeRuntime());
    EXPECT_TRUE(runtime->isClosed());
    // The message is checked as well as the type, which EXPECT_THROW alone cannot do.
    try {
        runtime->pastpaper(7, "Ada");
        ADD_FAILURE() << "an engine was made";
    } catch (const std::logic_error &error) {
        EXPECT_STREQ(error.what(), "ExamRuntime for user 42 is closed");
    }
    EXPECT_THROW(runtime->midterm(14, "Ada"), std::logic_error);
    // The second close returns at once.
    auto again = observe(runtime->close());
    EXPECT_TRUE(again->isSettled());
}

TEST_F(ExamRuntimeTest, CountsTheUnsentRowsOfEveryAttempt) {
    EXPECT_EQ(await(runtime->pendingCount()), 0);
    // One row for each of two attempts, so a total of 2 shows that the count is not limited to one
    // attempt.
    for (const std::int64_t attempt : {5, 6}) {
        OutboxItem item{.attemptId = attempt,
                        .lane = OutboxLane::exam,
                        .kind = OutboxKind::start,
                        .idemKey = "start." + std::to_string(attempt)};
        ASSERT_TRUE(await(runtime->store().enqueue(item)));
    }
    EXPECT_EQ(await(runtime->pendingCount()), 2);
}

} // namespace
} // namespace quorlan::test
