#include "exam/engine/lockdown/offscreen_guard.h"
#include "fake_time.h"

#include <gtest/gtest.h>
#include <memory>

namespace quorlan::test {
namespace {

using namespace std::chrono_literals;
using std::chrono::seconds;

class OffscreenGuardTest : public ::testing::Test {
protected:
    OffscreenGuardTest() { restart(); }

    // A fresh guard over the same fake time and away flag.
    void restart() {
        guard = std::make_unique<OffscreenGuard>(
            OffscreenGuard::Sources{
                .awayNow =
                    [this] {
                        ++awayChecks;
                        return away;
                    },
                .newId = [this] { return "ev-" + std::to_string(++ids); },
                .elapsed = [this] { return time.monotonicNow(); },
                .onEvent = [this](const OffscreenEvent &event) { events.push_back(event); },
                .wallNow = [this] { return time.wallNow(); },
            },
            time);
        QObject::connect(&guard->status(), &ValueNotifierBase::changed,
                         [this] { ++statusChanges; });
    }

    // Arms and lets the arm delay pass: watching, first poll at 800 ms.
    void armAndWatch() {
        guard->setArmed(true);
        time.advance(800ms);
        ASSERT_TRUE(guard->isWatching());
    }

    std::vector<std::int64_t> awayDurations() const {
        std::vector<std::int64_t> durations;
        for (const auto &event : events)
            durations.push_back(event.awayMs);
        return durations;
    }

    FakeTime time;
    bool away = false;
    int awayChecks = 0;
    int ids = 0;
    int statusChanges = 0;
    std::vector<OffscreenEvent> events;
    std::unique_ptr<OffscreenGuard> guard;
};

TEST_F(OffscreenGuardTest, WatchesFromTheArmDelayEveryPollInterval) {
    guard->setArmed(true);
    time.advance(799ms);
    EXPECT_EQ(awayChecks, 0);
    EXPECT_FALSE(guard->isWatching());
    time.advance(1ms); // armed: one poll at once
    EXPECT_EQ(awayChecks, 1);
    time.advance(750ms);
    EXPECT_EQ(awayChecks, 4);

    guard->setArmed(false);
    time.advance(10s);
    EXPECT_EQ(awayChecks, 4);
    EXPECT_EQ(time.pendingTimers(), 0u);

    // Disarmed inside the arm delay: watching never starts.
    guard->setArmed(true);
    time.advance(500ms);
    guard->setArmed(false);
    time.advance(10s);
    EXPECT_EQ(awayChecks, 4);
}

TEST_F(OffscreenGuardTest, ShortAbsenceCountsNothing) {
    armAndWatch();
    away = true;
    time.advance(200ms); // seen away once, for less than the threshold
    away = false;
    time.advance(2s);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(guard->warning().value());
    EXPECT_FALSE(guard->status().value());
    EXPECT_EQ(statusChanges, 0);
}

TEST_F(OffscreenGuardTest, StayingAwayStrikesEveryGraceUntilTheLimit) {
    armAndWatch();       // polls at 800, 1050, 1300, ...
    time.advance(200ms); // t = 1000
    away = true;         // first seen away at 1050
    time.advance(7s);
    // Strikes at 1300, 4300 and 7300: the whole time away so far each time.
    EXPECT_EQ(awayDurations(), (std::vector<std::int64_t>{250, 3250, 6250}));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].eventId, "ev-1");
    EXPECT_EQ(events[0].wallTime, FakeTime::kDefaultWallStart + 1300ms);
    EXPECT_EQ(events[2].wallTime, FakeTime::kDefaultWallStart + 7300ms);
    EXPECT_TRUE(guard->limitReached());
    EXPECT_FALSE(guard->isWatching());
    EXPECT_EQ(guard->status().value(), (OffscreenStatus{3, 3, std::nullopt, true}));

    // At the limit arming again does not start watching.
    const int checks = awayChecks;
    away = false;
    guard->setArmed(false);
    guard->setArmed(true);
    time.advance(5s);
    EXPECT_EQ(awayChecks, checks);
    EXPECT_FALSE(guard->warning().value()); // no warning at the limit
}

TEST_F(OffscreenGuardTest, CountdownAndWarningsWithTheChancesLeft) {
    armAndWatch();
    away = true;
    time.advance(250ms); // first seen at 1050
    time.advance(250ms); // strike 1 at 1300
    EXPECT_EQ(guard->status().value(), (OffscreenStatus{1, 3, seconds{3}, false}));
    time.advance(1000ms); // 2000 ms of the grace left
    EXPECT_EQ(guard->status().value(), (OffscreenStatus{1, 3, seconds{2}, false}));
    time.advance(250ms); // 1750 ms left rounds up
    EXPECT_EQ(guard->status().value()->countdown, seconds{2});

    away = false;
    time.advance(250ms);
    EXPECT_EQ(guard->warning().value(),
              "You left the exam window. That counted as a warning — 2 chances left.");
    EXPECT_EQ(guard->status().value(), (OffscreenStatus{1, 3, std::nullopt, false}));

    away = true;
    time.advance(500ms); // strike 2
    away = false;
    time.advance(250ms);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(guard->warning().value(),
              "You left the exam window. That counted as a warning — 1 chance left.");
}

TEST_F(OffscreenGuardTest, ServerLimitAndGraceReplaceTheDefaults) {
    guard->applyServer(10, 5, false, 0);
    EXPECT_EQ(guard->limit(), 5);
    EXPECT_EQ(guard->grace(), 10s);
    guard->applyServer(0, 0, false, 0); // nothing given: kept
    EXPECT_EQ(guard->limit(), 5);
    EXPECT_EQ(guard->grace(), 10s);

    armAndWatch();
    away = true;
    time.advance(500ms); // strike at 250 ms away
    time.advance(9750ms);
    EXPECT_EQ(events.size(), 1u); // not yet a full grace period
    time.advance(250ms);
    EXPECT_EQ(awayDurations(), (std::vector<std::int64_t>{250, 10250}));
    EXPECT_EQ(guard->status().value()->limit, 5);
}

TEST_F(OffscreenGuardTest, UnansweredStrikesCountUntilAcknowledged) {
    armAndWatch();
    for (int i = 0; i < 2; ++i) {
        away = true;
        time.advance(500ms);
        away = false;
        time.advance(250ms);
    }
    ASSERT_EQ(events.size(), 2u);
    guard->applyServer(0, 0, false, 1);
    EXPECT_EQ(guard->count(), 2); // acknowledged 0 + 2 pending
    guard->applyOutcome("ev-1", 0, 0, false, 1);
    EXPECT_EQ(guard->count(), 2); // acknowledged 1 + 1 pending
    guard->applyOutcome("ev-2", 0, 0, false, 2);
    EXPECT_EQ(guard->count(), 2);

    // Strikes left in the outbox from an earlier run count as well.
    guard->restorePending({"old-1"});
    EXPECT_EQ(guard->count(), 3);
    EXPECT_TRUE(guard->limitReached());
    EXPECT_EQ(guard->status().value(), (OffscreenStatus{3, 3, std::nullopt, true}));
}

TEST_F(OffscreenGuardTest, StrikesRefusedForGoodNeverReachTheLimit) {
    armAndWatch();
    away = true;
    time.advance(500ms); // strike 1
    away = false;
    time.advance(500ms);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(guard->count(), 1);

    // The server refused it for good: it stops counting.
    guard->dropPending(events[0].eventId);
    EXPECT_EQ(guard->count(), 0);
    EXPECT_FALSE(guard->status().value());

    // Two more strikes, both refused: the count never reaches the limit and
    // the guard keeps watching.
    for (int strike = 0; strike < 2; ++strike) {
        away = true;
        time.advance(500ms);
        away = false;
        time.advance(500ms);
        guard->dropPending(events.back().eventId);
    }
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(guard->count(), 0);
    EXPECT_FALSE(guard->limitReached());
    EXPECT_TRUE(guard->isWatching());

    // An id the guard does not hold changes nothing.
    away = true;
    time.advance(500ms);
    guard->dropPending("unknown");
    EXPECT_EQ(guard->count(), 1);
}

TEST_F(OffscreenGuardTest, RearmingWhileStillAwayRestartsTheGraceWithoutAStrike) {
    armAndWatch();
    away = true;
    time.advance(500ms); // strike 1 at 1300
    ASSERT_EQ(events.size(), 1u);
    guard->setArmed(false);
    EXPECT_EQ(guard->status().value(), (OffscreenStatus{1, 3, std::nullopt, false}));
    time.advance(5s);
    guard->setArmed(true);
    time.advance(800ms); // watching again, still away: no strike
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(guard->status().value()->countdown, seconds{3});
    time.advance(2750ms);
    EXPECT_EQ(events.size(), 1u);
    time.advance(250ms); // a full grace after re-arming
    ASSERT_EQ(events.size(), 2u);
    EXPECT_GT(events[1].awayMs, 9000); // the episode began before the disarm
}

TEST_F(OffscreenGuardTest, ServerTerminationStopsWatchingForGood) {
    struct Case {
        const char *name;
        std::function<void(OffscreenGuard &)> end;
    } cases[] = {
        {"terminate", [](OffscreenGuard &g) { g.terminate(); }},
        {"attempt information", [](OffscreenGuard &g) { g.applyServer(0, 0, true, 0); }},
    };
    for (const auto &c : cases) {
        restart();
        away = false;
        awayChecks = 0;
        guard->setArmed(true);
        time.advance(800ms);
        c.end(*guard);
        EXPECT_TRUE(guard->limitReached()) << c.name;
        EXPECT_FALSE(guard->isWatching()) << c.name;
        EXPECT_EQ(guard->status().value(), (OffscreenStatus{0, 3, std::nullopt, true})) << c.name;
        guard->setArmed(false);
        guard->setArmed(true);
        away = true;
        time.advance(10s);
        EXPECT_EQ(awayChecks, 1) << c.name;
        EXPECT_TRUE(events.empty()) << c.name;
    }
}

TEST_F(OffscreenGuardTest, DisposeStopsPollingAndGoesQuiet) {
    armAndWatch();
    guard->dispose();
    const int checks = awayChecks;
    away = true;
    time.advance(10s);
    EXPECT_EQ(awayChecks, checks);
    guard->restorePending({"a", "b"});
    guard->setArmed(false);
    EXPECT_EQ(statusChanges, 0);
    EXPECT_EQ(time.pendingTimers(), 0u);
}

} // namespace
} // namespace quorlan::test
