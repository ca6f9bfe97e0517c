#include "core/async/background_worker.h"
#include "event_loop.h"
#include "observe.h"

#include <QCoreApplication>
#include <QThread>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using quorlan::BackgroundWorker;
using quorlan::test::observe;

namespace {

QThread *uiThread() {
    return QCoreApplication::instance()->thread();
}

// Where the job ran, where its awaiter went on, and what it got.
struct Trip {
    QThread *ranOn = nullptr;
    QThread *resumedOn = nullptr;
    std::string got;
};

QCoro::Task<Trip> roundTrip(BackgroundWorker &worker, bool fails) {
    Trip trip;
    try {
        auto job = [&trip, fails] {
            trip.ranOn = QThread::currentThread();
            if (fails)
                throw std::runtime_error("disk full");
            return 42;
        };
        const int value = co_await worker.run(std::move(job));
        trip.got = std::to_string(value);
    } catch (const std::runtime_error &error) {
        trip.got = error.what();
    }
    trip.resumedOn = QThread::currentThread();
    co_return trip;
}

TEST(BackgroundWorker, ResultAndExceptionComeBackOnTheUiThread) {
    BackgroundWorker worker("test worker");
    for (const bool fails : {false, true}) {
        auto result = observe(roundTrip(worker, fails));
        ASSERT_TRUE(qn::test::drainUntil([&] { return result->isSettled(); }));
        const Trip trip = result->outcome().get();
        EXPECT_EQ(trip.got, fails ? "disk full" : "42");
        EXPECT_NE(trip.ranOn, uiThread());
        EXPECT_EQ(trip.resumedOn, uiThread());
    }
}

TEST(BackgroundWorker, RunsJobsInTheOrderGiven) {
    BackgroundWorker worker("test worker");
    std::vector<int> order; // touched only by the worker until the results are back
    std::vector<std::shared_ptr<quorlan::Completion<void>>> results;
    for (int job = 0; job < 20; ++job)
        results.push_back(observe(worker.run([&order, job] { order.push_back(job); })));
    ASSERT_TRUE(qn::test::drainUntil([&] { return results.back()->isSettled(); }));
    std::vector<int> expected(20);
    for (int job = 0; job < 20; ++job)
        expected[job] = job;
    EXPECT_EQ(order, expected);
}

// Destruction waits for the running job and drops the queued one, whose
// awaiter learns so on the UI loop. The running job is held until the queued
// job's work is released, which happens only when the worker drops it: that
// orders the two without any timing.
TEST(BackgroundWorker, DestructionWaitsForTheRunningJobAndDropsTheRest) {
    auto worker = std::make_unique<BackgroundWorker>("test worker");
    std::promise<void> started;
    std::promise<void> dropped;
    auto droppedSignal = dropped.get_future();
    bool queuedRan = false;

    auto running = observe(worker->run([&] {
        started.set_value();
        droppedSignal.wait();
        return 1;
    }));
    // Released with the job's work, whether it ran or was dropped.
    std::shared_ptr<void> releaseSignal(nullptr, [&](void *) { dropped.set_value(); });
    auto queued = observe(worker->run([&queuedRan, releaseSignal] {
        queuedRan = true;
        return 2;
    }));
    releaseSignal.reset();
    started.get_future().wait();

    worker.reset();
    ASSERT_TRUE(qn::test::drainUntil([&] { return running->isSettled() && queued->isSettled(); }));
    EXPECT_EQ(running->outcome().get(), 1);
    EXPECT_THROW((void)queued->outcome().get(), quorlan::WorkerStoppedError);
    EXPECT_FALSE(queuedRan);
}

} // namespace
