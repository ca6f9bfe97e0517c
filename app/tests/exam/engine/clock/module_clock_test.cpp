#include "exam/engine/clock/module_clock.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>

namespace quorlan {
namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

Timing timing(std::optional<std::int64_t> remainingMs, bool paused = false) {
    Timing value;
    value.remainingMs = remainingMs;
    value.paused = paused;
    return value;
}

TEST(ModuleClockTest, AnchorRules) {
    // Every clock starts at 0 s with 80 s left (deadline 80 s) unless frozen
    // there; most replies are sent and received at 10 s, so the target is
    // 10 s plus the server's figure.
    const struct {
        const char *name;
        bool frozen;
        AnchorRule rule;
        microseconds sent;
        microseconds received;
        Timing server;
        bool changed;
        microseconds deadline;
        std::optional<microseconds> frozenRemaining;
    } cases[] = {
        // The server's figure holds halfway through a 2 s round trip.
        {"roundTripMidpoint", false, AnchorRule::force, 10s, 12s, timing(60000), true, 71s, {}},
        {"noFigure", false, AnchorRule::force, 10s, 10s, timing(std::nullopt), false, 80s, {}},
        {"pastpaper4sLater", false, AnchorRule::pastpaper, 10s, 10s, timing(66000), false, 80s, {}},
        {"pastpaper6sLater", false, AnchorRule::pastpaper, 10s, 10s, timing(64000), true, 74s, {}},
        {"pastpaperNeverLengthens",
         false,
         AnchorRule::pastpaper,
         10s,
         10s,
         timing(200000),
         false,
         80s,
         {}},
        {"midterm0_5sLater", false, AnchorRule::midterm, 10s, 10s, timing(69500), false, 80s, {}},
        {"midterm1_5sLater",
         false,
         AnchorRule::midterm,
         10s,
         10s,
         timing(68500),
         true,
         78500ms,
         {}},
        {"midtermNeverLengthens",
         false,
         AnchorRule::midterm,
         10s,
         10s,
         timing(90000),
         false,
         80s,
         {}},
        {"forceShortensAnyAmount",
         false,
         AnchorRule::force,
         10s,
         10s,
         timing(69999),
         true,
         79999ms,
         {}},
        {"forceSameDeadline", false, AnchorRule::force, 10s, 10s, timing(70000), false, 80s, {}},
        {"force3sLonger", false, AnchorRule::force, 10s, 10s, timing(73000), false, 80s, {}},
        {"force5sLongerExactly", false, AnchorRule::force, 10s, 10s, timing(75000), false, 80s, {}},
        {"force7sLonger", false, AnchorRule::force, 10s, 10s, timing(77000), true, 87s, {}},
        // A paused server figure freezes a running clock only when forced.
        {"pausedServerRunningClock",
         false,
         AnchorRule::pastpaper,
         10s,
         10s,
         timing(30000, true),
         false,
         80s,
         {}},
        {"pausedServerForced", false, AnchorRule::force, 10s, 10s, timing(30000, true), true, 80s,
         30s},
        {"pausedServerFrozenClock", true, AnchorRule::midterm, 10s, 10s, timing(30000, true), true,
         80s, 30s},
        {"pausedServerNegative", true, AnchorRule::pastpaper, 10s, 10s, timing(-5, true), true, 80s,
         0s},
        // A running server figure does not unfreeze a paused clock unless forced,
        // and then the clock runs on the server's figure.
        {"runningServerFrozenClock", true, AnchorRule::pastpaper, 10s, 10s, timing(30000), false,
         80s, 80s},
        {"runningServerFrozenForced",
         true,
         AnchorRule::force,
         10s,
         10s,
         timing(72000),
         true,
         82s,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ModuleClock clock(c.frozen, 11, 0s, 80s);
        EXPECT_EQ(clock.anchor(c.received, c.rule, c.sent, c.server), c.changed);
        EXPECT_EQ(clock.deadline(), c.deadline);
        EXPECT_EQ(clock.frozenRemaining(), c.frozenRemaining);
        EXPECT_EQ(clock.hardDeadline(), std::nullopt);
    }
}

TEST(ModuleClockTest, AMidtermAnchorSetsTheHardDeadlineFromTheReplysArrival) {
    ModuleClock clock(false, 11, 0s, 80s);
    // Set even when the figure does not move the deadline.
    clock.anchor(100s, AnchorRule::midterm, 99s, timing(1000), {.midterm = true});
    EXPECT_EQ(clock.hardDeadline(), 101750ms);
    clock.anchor(105s, AnchorRule::midterm, 104s, timing(std::nullopt), {.midterm = true});
    EXPECT_EQ(clock.hardDeadline(), 101750ms);
}

TEST(ModuleClockTest, RemainingFreezeResumeAndShift) {
    ModuleClock clock(false, 11, 1s, -3s); // a negative remaining counts as zero
    EXPECT_EQ(clock.deadline(), 1s);
    EXPECT_EQ(clock.remainingAt(5s), 0s);

    clock.resume(10s, 60s);
    EXPECT_EQ(clock.remainingAt(15s), 55s);
    EXPECT_EQ(clock.freeze(15s), 55s);
    EXPECT_EQ(clock.freeze(20s), 55s); // frozen stays where it stood
    EXPECT_EQ(clock.remainingAt(99s), 55s);
    clock.shiftEarlier(10s); // no effect while frozen
    clock.resume(30s);
    EXPECT_EQ(clock.deadline(), 85s);
    clock.shiftEarlier(-4s); // only forward drift counts
    clock.shiftEarlier(4s);
    EXPECT_EQ(clock.deadline(), 81s);
    clock.resume(40s); // running: from where it stands
    EXPECT_EQ(clock.deadline(), 81s);
    clock.setFrozen(-1s);
    EXPECT_EQ(clock.frozenRemaining(), 0s);
}

TEST(ModuleClockTest, DisplayedRemainingRoundsWholeMillisecondsUp) {
    const struct {
        microseconds remaining;
        std::chrono::seconds shown;
    } cases[] = {
        {0us, 0s},    {-5s, 0s},       {500us, 0s},  {999us, 0s},    {1ms, 1s},
        {1000ms, 1s}, {1000999us, 1s}, {1001ms, 2s}, {59999ms, 60s}, {60s, 60s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(displayedRemaining(c.remaining), c.shown) << c.remaining.count();
}

} // namespace
} // namespace quorlan
