// When a lockdown that was knocked over counts as lost: only after it failed
// to hold for longer than the restore limit, on a faked clock.
#include "lock/lock_health.h"

#include <gtest/gtest.h>

namespace quorlan::native {
namespace {

using namespace std::chrono_literals;
using Clock = LockHealth::Clock;

TEST(LockHealth, LostOnlyAfterFailingLongerThanTheLimit) {
    const struct {
        const char *label;
        std::chrono::milliseconds failingFor;
        bool lost;
    } rows[] = {
        {"just knocked over", 0ms, false},
        {"exactly the limit", LockHealth::kRestoreLimit, false},
        {"past the limit", LockHealth::kRestoreLimit + 1ms, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        const Clock::time_point start{};
        LockHealth health;
        health.observe(true, start);
        health.observe(false, start + 100ms);
        // Failing again does not move the start of the failure.
        health.observe(false, start + 100ms + row.failingFor);
        EXPECT_EQ(health.lost(start + 100ms + row.failingFor), row.lost);
    }
}

TEST(LockHealth, HoldingAgainOrANewLockdownClearsTheFailure) {
    const Clock::time_point start{};
    LockHealth health;
    health.observe(false, start);
    health.observe(true, start + 1s);
    EXPECT_FALSE(health.lost(start + 1h));

    health.observe(false, start);
    ASSERT_TRUE(health.lost(start + 1h));
    health.reset();
    EXPECT_FALSE(health.lost(start + 1h));
}

} // namespace
} // namespace quorlan::native
