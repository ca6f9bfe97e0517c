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

} // namespace
