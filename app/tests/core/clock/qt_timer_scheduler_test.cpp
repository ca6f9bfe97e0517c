#include "core/clock/qt_timer_scheduler.h"
#include "event_loop.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The real scheduler fires through the event loop; no durations are checked.
TEST(QtTimerScheduler, FiresThroughTheEventLoopAndHonoursCancel) {
    quorlan::QtTimerScheduler scheduler;
    bool cancelledFired = false;
    bool oneShotFired = false;
    int ticks = 0;

    auto cancelled = scheduler.schedule(0us, [&] { cancelledFired = true; });
    auto oneShot = scheduler.schedule(2ms, [&] { oneShotFired = true; });
    quorlan::TimerHandle ticker;
    ticker = scheduler.scheduleRepeating(1ms, [&] {
        if (++ticks == 3)
            ticker.cancel();
    });
    cancelled.cancel();
    EXPECT_FALSE(oneShotFired) << "never fires inside schedule()";

    EXPECT_TRUE(qn::test::drainUntil([&] { return oneShotFired && ticks == 3; }));
    qn::test::drainEvents();
    EXPECT_FALSE(cancelledFired);
    EXPECT_EQ(ticks, 3);
}

// Qt counts a timer's milliseconds in an int: a longer wait must neither be
// refused nor wrap around into a short one.
TEST(QtTimerScheduler, WaitsLongerThanOneQtTimerCanCount) {
    quorlan::QtTimerScheduler scheduler;
    bool thirtyDaysFired = false;
    bool wrappedFired = false;
    bool shortFired = false;

    quorlan::TimerHandle thirtyDays;
    EXPECT_NO_THROW(thirtyDays =
                        scheduler.schedule(std::chrono::days(30), [&] { thirtyDaysFired = true; }));
    // 2^32 ms + 1 ms: the low 32 bits alone would be a 1 ms timer.
    auto wrapped = scheduler.schedule(std::chrono::milliseconds((1LL << 32) + 1),
                                      [&] { wrappedFired = true; });
    auto shortOne = scheduler.schedule(5ms, [&] { shortFired = true; });

    EXPECT_TRUE(qn::test::drainUntil([&] { return shortFired; }));
    qn::test::drainEvents();
    EXPECT_FALSE(thirtyDaysFired);
    EXPECT_FALSE(wrappedFired);
}

} // namespace
