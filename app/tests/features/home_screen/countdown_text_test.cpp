/*
 * Checks countdownText() against a table of times left, from days down to nothing.
 */
#include "fake_time.h"
#include "features/home_screen/countdown_text.h"

#include <chrono>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

using namespace std::chrono_literals;

TEST(CountdownText, TheTimeLeftInItsLargestUnits) {
    struct Case {
        // Microseconds, so that 500us can be told from zero.
        std::chrono::microseconds left;
        std::optional<QString> text;
    };
    // Smaller units are cut off, not rounded: 2 days, 3 hours and 20 s lose the seconds, and 999ms
    // reads 0m 0s. Below one millisecond there is no text.
    const Case cases[] = {
        {2 * 24h + 3h + 20s, QStringLiteral("2d 3h 0m")},
        {24h, QStringLiteral("1d 0h 0m")},
        {1h, QStringLiteral("1h 0m 0s")},
        {1h + 59s, QStringLiteral("1h 0m 59s")},
        {59min + 59s, QStringLiteral("59m 59s")},
        {45min + 7s + 900ms, QStringLiteral("45m 7s")},
        {90s, QStringLiteral("1m 30s")},
        {999ms, QStringLiteral("0m 0s")},
        {1ms, QStringLiteral("0m 0s")},
        {500us, std::nullopt},
        {0s, std::nullopt},
        {-5s, std::nullopt},
    };
    const Instant now = test::FakeTime::kDefaultWallStart;
    for (const Case &c : cases)
        EXPECT_EQ(countdownText(now + c.left, now), c.text) << c.left.count() << " us";
}

} // namespace
} // namespace quorlan
