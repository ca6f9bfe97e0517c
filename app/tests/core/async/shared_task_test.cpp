/*
 * Checks that callers who join while a piece of work is running share that one run, and that a
 * join after it has ended starts another. Source numbers its runs and puts the number in its
 * result or error, so a test can tell which run an awaiter got. Fake time decides when a run ends,
 * and observe() keeps the outcome of each join for inspection.
 */
#include "core/async/delay.h"
#include "core/async/shared_task.h"
#include "fake_time.h"
#include "observe.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

using namespace std::chrono_literals;
using quorlan::SharedTask;
using quorlan::test::FakeTime;
using quorlan::test::observe;

namespace {

// A slow source that counts its runs and names each result after its run.
struct Source {
    FakeTime &time;
    int starts = 0;
    bool failing = false;

    QCoro::Task<std::string> fetch() {
        // Kept in a local because starts may have moved on by the time the wait ends.
        const int run = ++starts;
        co_await quorlan::delay(time, 100ms);
        if (failing)
            throw std::runtime_error("offline in run " + std::to_string(run));
        co_return "run " + std::to_string(run);
    }
};

TEST(SharedTask, AwaitersWhileItRunsShareOneRunAndItsResult) {
    FakeTime time;
    Source source{time};
    SharedTask<std::string> shared([&] { return source.fetch(); });

    auto first = observe(shared.join());
    // The second and third join arrive halfway, at 50 ms, and still settle at 100 with the first:
    // they get the rest of the run, not 100 ms of their own.
    time.advance(50ms);
    auto second = observe(shared.join());
    auto third = observe(shared.join());
    EXPECT_EQ(source.starts, 1);
    EXPECT_TRUE(shared.isRunning());

    time.advance(50ms);
    for (const auto &result : {first, second, third}) {
        ASSERT_TRUE(result->isSettled());
        EXPECT_EQ(result->outcome().get(), "run 1");
    }
    EXPECT_FALSE(shared.isRunning());
}

TEST(SharedTask, FailureReachesEveryAwaiter) {
    FakeTime time;
    Source source{time, 0, true};
    SharedTask<std::string> shared([&] { return source.fetch(); });
    const auto results = {observe(shared.join()), observe(shared.join()), observe(shared.join())};

    time.advance(100ms);
    for (const auto &result : results) {
        ASSERT_TRUE(result->isSettled());
        // The inner catch checks the text and rethrows, so that EXPECT_THROW still sees the
        // exception and checks its type.
        EXPECT_THROW(
            {
                try {
                    (void)result->outcome().get();
                } catch (const std::runtime_error &error) {
                    EXPECT_STREQ(error.what(), "offline in run 1");
                    throw;
                }
            },
            std::runtime_error);
    }
    EXPECT_EQ(source.starts, 1);
}

TEST(SharedTask, RunInFlightStillReachesItsAwaitersAfterTheSharedTaskIsGone) {
    FakeTime time;
    Source source{time};
    auto shared = std::make_unique<SharedTask<std::string>>([&] { return source.fetch(); });
    auto first = observe(shared->join());
    auto second = observe(shared->join());
    // The run still has its full 100 ms to go here; the SharedTask goes, while source, which the
    // coroutine still uses, stays alive.
    shared.reset();
    time.advance(100ms);
    ASSERT_TRUE(first->isSettled() && second->isSettled());
    EXPECT_EQ(second->outcome().get(), "run 1");
}

// Joining again right after a run settled, even from an awaiter of that run,
// starts a fresh run instead of handing back the old result.
QCoro::Task<std::pair<std::string, std::string>> joinTwice(SharedTask<std::string> &shared) {
    auto first = co_await shared.join();
    auto second = co_await shared.join();
    co_return std::pair{first, second};
}

TEST(SharedTask, JoinAfterTheRunSettledStartsANewRun) {
    FakeTime time;
    Source source{time};
    SharedTask<std::string> shared([&] { return source.fetch(); });
    auto result = observe(joinTwice(shared));

    // Run 1 ends at 100 ms and the coroutine joins again within the same advance, so starts is
    // already 2; run 2 ends at 200.
    time.advance(100ms);
    EXPECT_EQ(source.starts, 2);
    EXPECT_FALSE(result->isSettled());
    time.advance(100ms);
    ASSERT_TRUE(result->isSettled());
    EXPECT_EQ(result->outcome().get(), (std::pair<std::string, std::string>{"run 1", "run 2"}));
}

QCoro::Task<> pause(FakeTime &time) {
    co_await quorlan::delay(time, 10ms);
}

TEST(SharedTask, WorkThatThrowsBeforeGivingItsTaskDoesNotWedgeTheSlot) {
    FakeTime time;
    int calls = 0;
    SharedTask<void> shared([&]() -> QCoro::Task<> {
        // Thrown by the call itself, as this lambda is not a coroutine, so the first join has no
        // task to wait for and settles at once.
        if (++calls == 1)
            throw std::runtime_error("not configured");
        return pause(time);
    });

    auto refused = observe(shared.join());
    ASSERT_TRUE(refused->isSettled());
    EXPECT_THROW(refused->outcome().get(), std::runtime_error);
    EXPECT_FALSE(shared.isRunning());

    auto next = observe(shared.join());
    EXPECT_TRUE(shared.isRunning());
    time.advance(10ms);
    ASSERT_TRUE(next->isSettled());
    EXPECT_NO_THROW(next->outcome().get());
}

} // namespace
