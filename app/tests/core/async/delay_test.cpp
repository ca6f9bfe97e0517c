#include "core/async/delay.h"
#include "core/clock/qt_timer_scheduler.h"
#include "event_loop.h"
#include "fake_time.h"
#include "observe.h"

#include <gtest/gtest.h>
#include <vector>

using namespace std::chrono_literals;
using quorlan::delay;
using quorlan::test::FakeTime;
using quorlan::test::observe;
using std::chrono::microseconds;

namespace {

// Sleeps each span in turn and notes the monotonic time it woke at.
QCoro::Task<std::vector<microseconds>> sleeper(quorlan::TimerScheduler &scheduler,
                                               const quorlan::MonotonicClock &clock,
                                               std::vector<microseconds> spans) {
    std::vector<microseconds> woke;
    for (const auto span : spans) {
        co_await delay(scheduler, span);
        woke.push_back(clock.now());
    }
    co_return woke;
}

TEST(Delay, ResumesDuringAdvanceWhenItFallsDue) {
    FakeTime time;
    auto result = observe(sleeper(time, time, {250ms, 0us, 100ms}));
    time.advance(249ms);
    EXPECT_FALSE(result->isSettled());
    // At 250 ms the first span ends and the zero span is armed and due within
    // the same advance; the last one needs more time.
    time.advance(1ms);
    EXPECT_FALSE(result->isSettled());
    time.advance(100ms);
    ASSERT_TRUE(result->isSettled());
    EXPECT_EQ(result->outcome().get(), (std::vector<microseconds>{250ms, 250ms, 350ms}));
    EXPECT_EQ(time.pendingTimers(), 0u);
}

TEST(Delay, ZeroDelayStillSuspendsUntilTheSchedulerRuns) {
    FakeTime time;
    auto result = observe(sleeper(time, time, {0us}));
    EXPECT_FALSE(result->isSettled());
    time.advance(0us);
    EXPECT_TRUE(result->isSettled());
}

TEST(Delay, ResumesThroughTheEventLoopOnTheRealScheduler) {
    quorlan::QtTimerScheduler scheduler;
    FakeTime unusedClock;
    auto result = observe(sleeper(scheduler, unusedClock, {1ms, 0us}));
    EXPECT_FALSE(result->isSettled());
    EXPECT_TRUE(qn::test::drainUntil([&] { return result->isSettled(); }));
}

} // namespace
