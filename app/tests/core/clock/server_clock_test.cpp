/*
 * Checks a clock that estimates server time as the local wall time plus an offset. The offset is
 * zero until sync sets it to the server's time minus the local time of arrival, or minus the local
 * now when no arrival is given.
 */
#include "core/clock/server_clock.h"
#include "fake_time.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

using namespace std::chrono_literals;

TEST(ServerClockTest, FollowsTheLocalClockUntilSynced) {
    test::FakeTime time;
    ServerClock clock(time);
    EXPECT_FALSE(clock.synced());
    EXPECT_EQ(clock.now(), time.wallNow());
    time.advance(5s);
    EXPECT_EQ(clock.now(), time.wallNow());
}

TEST(ServerClockTest, SyncWithoutReceivedAtMeasuresAgainstTheLocalNow) {
    test::FakeTime time;
    ServerClock clock(time);
    clock.sync(time.wallNow() + 90s);
    EXPECT_TRUE(clock.synced());
    EXPECT_EQ(clock.offset(), 90s);
    time.advance(10s);
    EXPECT_EQ(clock.now(), time.wallNow() + 90s);

    // Every sync replaces the offset outright.
    clock.sync(time.wallNow());
    EXPECT_EQ(clock.offset(), 0s);
    EXPECT_EQ(clock.now(), time.wallNow());
}

TEST(ServerClockTest, SyncWithReceivedAtUsesThatInstant) {
    test::FakeTime time;
    ServerClock clock(time);
    const Instant arrived = time.wallNow();
    time.advance(3s); // the reply was handled a little after it arrived
    // The server's time is 40 s behind the moment of arrival. Measured against the local now, 3 s
    // later, the offset would wrongly come out as -43 s.
    clock.sync(arrived - 40s, arrived);
    EXPECT_EQ(clock.offset(), -40s);
    EXPECT_EQ(clock.now(), time.wallNow() - 40s);
}

} // namespace
} // namespace quorlan
