// The pace of the lockdown's requests to put the exam window back, on a
// faked clock: a burst passes at once, an endless echo is slowed down.
#include "lock/put_back_pacer.h"

#include <gtest/gtest.h>

namespace quorlan::native {
namespace {

using namespace std::chrono_literals;
using Clock = PutBackPacer::Clock;

TEST(PutBackPacer, ABurstPassesAndAnEchoWaitsForTheNextWindow) {
    const Clock::time_point start{};
    PutBackPacer pacer;
    for (int i = 0; i < PutBackPacer::kBurst; ++i)
        EXPECT_TRUE(pacer.allow(start + i * 1ms)) << i;
    EXPECT_FALSE(pacer.allow(start + 10ms)) << "one more within the window waits";
    EXPECT_FALSE(pacer.allow(start + PutBackPacer::kWindow - 1ms));
    EXPECT_TRUE(pacer.allow(start + PutBackPacer::kWindow)) << "a new window, a new burst";
}

TEST(PutBackPacer, RequestsSpacedOutAlwaysPass) {
    const Clock::time_point start{};
    PutBackPacer pacer;
    for (int i = 0; i < 5 * PutBackPacer::kBurst; ++i)
        EXPECT_TRUE(pacer.allow(start + i * PutBackPacer::kWindow)) << i;
}

} // namespace
} // namespace quorlan::native
