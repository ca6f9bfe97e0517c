/*
 * Checks the order, failure reports and shutdown of a queue that runs one coroutine job at a time.
 * Bench makes the jobs: each logs its start, waits on fake time, logs its end and may then throw.
 * The tests queue jobs, advance the clock and compare the log, whose entries carry the time in
 * milliseconds, so an overlap or a gap between jobs shows up as a wrong number.
 */
#include "core/async/delay.h"
#include "core/async/serial_queue.h"
#include "fake_time.h"
#include "observe.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using quorlan::SerialQueue;
using quorlan::test::FakeTime;
using quorlan::test::observe;
using std::chrono::microseconds;

namespace {

// Jobs that log when they start and end; failures land in `failures`.
struct Bench {
    FakeTime time;
    std::vector<std::string> log;
    std::vector<std::string> failures;

    quorlan::FailureHandler onFailure() {
        return [this](std::exception_ptr failure) {
            failures.push_back(quorlan::describeFailure(failure));
        };
    }

    SerialQueue::Job job(std::string name, microseconds takes, bool fails = false) {
        // Calls run() only when the queue invokes the job, so the start time logged is the real
        // one. The job holds a pointer to this Bench, which must outlive it.
        return [this, name, takes, fails] { return run(name, takes, fails); };
    }

    std::string at() const {
        return std::to_string(
            std::chrono::duration_cast<std::chrono::milliseconds>(time.monotonicNow()).count());
    }

    QCoro::Task<> run(std::string name, microseconds takes, bool fails) {
        log.push_back(name + " start " + at());
        co_await quorlan::delay(time, takes);
        log.push_back(name + " end " + at());
        // Throws after the end is logged, so a failed job still has both entries in the log.
        if (fails)
            throw std::runtime_error(name + " failed");
    }
};

using Log = std::vector<std::string>;

TEST(SerialQueue, RunsJobsOneAtATimeInTheOrderQueued) {
    Bench bench;
    SerialQueue queue(bench.onFailure());
    queue.enqueue(bench.job("a", 30ms));
    queue.enqueue(bench.job("b", 10ms));
    queue.enqueue(bench.job("c", 20ms));
    EXPECT_EQ(bench.log, Log{"a start 0"}) << "an idle queue starts the job at once";
    // The running job counts too: a is under way, b and c wait.
    EXPECT_EQ(queue.size(), 3u);

    bench.time.advance(100ms);
    EXPECT_EQ(bench.log,
              (Log{"a start 0", "a end 30", "b start 30", "b end 40", "c start 40", "c end 60"}));
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_TRUE(bench.failures.empty());
}

TEST(SerialQueue, FailedJobIsReportedAndTheNextOneStillRuns) {
    Bench bench;
    SerialQueue queue(bench.onFailure());
    queue.enqueue(bench.job("a", 10ms, true));
    // Without a co_ keyword this lambda is a plain function: it throws when called, before there
    // is a task to await.
    queue.enqueue([]() -> QCoro::Task<> { throw std::runtime_error("b refused to start"); });
    queue.enqueue(bench.job("c", 10ms));

    bench.time.advance(100ms);
    EXPECT_EQ(bench.failures, (Log{"a failed", "b refused to start"}));
    EXPECT_EQ(bench.log, (Log{"a start 0", "a end 10", "c start 10", "c end 20"}));
}

TEST(SerialQueue, JobQueuedByARunningJobGoesToTheBack) {
    Bench bench;
    SerialQueue queue(bench.onFailure());
    queue.enqueue(bench.job("first", 10ms));
    // Also a plain function: it queues late behind third, which is already waiting, and hands back
    // the task of run().
    queue.enqueue([&]() -> QCoro::Task<> {
        queue.enqueue(bench.job("late", 10ms));
        return bench.run("spawner", 10ms, false);
    });
    queue.enqueue(bench.job("third", 10ms));
    bench.time.advance(100ms);
    EXPECT_EQ(bench.log, (Log{"first start 0", "first end 10", "spawner start 10", "spawner end 20",
                              "third start 20", "third end 30", "late start 30", "late end 40"}));
}

TEST(SerialQueue, DrainAwaitsEveryJobQueuedBeforeIt) {
    Bench bench;
    SerialQueue queue(bench.onFailure());
    queue.enqueue(bench.job("a", 30ms, true));
    queue.enqueue(bench.job("b", 10ms));
    auto drained = observe(queue.drain());
    queue.enqueue(bench.job("c", 50ms));

    // a takes 30 ms and b 10, so both are done at 40; at 39 b still has 1 ms to go.
    bench.time.advance(39ms);
    EXPECT_FALSE(drained->isSettled());
    bench.time.advance(1ms);
    EXPECT_TRUE(drained->isSettled()) << "a failing job counts as done";
    EXPECT_EQ(queue.size(), 1u) << "c, queued after the drain, is not waited for";

    // c started at 40 and ends at 90, which is where this advance stops.
    bench.time.advance(50ms);
    EXPECT_TRUE(observe(queue.drain())->isSettled()) << "an idle queue drains at once";
}

TEST(SerialQueue, DestroyingTheQueueDropsWaitingJobsAndReleasesDrainers) {
    Bench bench;
    auto queue = std::make_unique<SerialQueue>(bench.onFailure());
    queue->enqueue(bench.job("a", 30ms, true));
    queue->enqueue(bench.job("b", 10ms));
    auto drained = observe(queue->drain());

    bench.time.advance(10ms);
    // At 10 ms a is mid-run with 20 ms to go, and b has not started.
    queue.reset();
    EXPECT_FALSE(drained->isSettled()) << "the running job is still going";
    bench.time.advance(100ms);
    EXPECT_TRUE(drained->isSettled());
    EXPECT_EQ(bench.log, (Log{"a start 0", "a end 30"})) << "b was dropped";
    EXPECT_TRUE(bench.failures.empty()) << "the owner is gone: nothing more is reported";
}

} // namespace
