#include "core/clock/timer_scheduler.h"
#include "exam_engine_fixture.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace quorlan::test {
namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

// A platform timer that fires early: one-shots after nine tenths of their
// delay, on fake time.
class EarlyTimers final : public TimerScheduler {
public:
    explicit EarlyTimers(FakeTime &time)
        : time_(time) {}
    ~EarlyTimers() override { retireHandles(); }

protected:
    TimerId arm(microseconds delay, microseconds interval, Callback callback) override {
        const TimerId id = nextId_++;
        handles_.emplace(id, interval == microseconds::zero()
                                 ? time_.schedule(delay - delay / 10, std::move(callback))
                                 : time_.scheduleRepeating(interval, std::move(callback)));
        return id;
    }
    void disarm(TimerId id) override { handles_.erase(id); }

private:
    FakeTime &time_;
    std::map<TimerId, TimerHandle> handles_;
    TimerId nextId_ = 1;
};

// Module 11 restarted with a known time; time-up moments are recorded on the
// monotonic line.
class ExamEngineClockTest : public ExamEngineTest {
protected:
    void watch(TestEngine &watched) {
        QObject::connect(&watched, &ExamSession::noticed, [this](const ExamNotice &notice) {
            if (notice.kind == ExamNoticeKind::timeUp)
                timeUpAt.push_back(time.monotonicNow());
        });
    }

    void begin(microseconds remaining, bool ticking = true) {
        watch(*engine);
        engine->beginModule(kModule, ExamPhase::running, remaining);
        if (ticking)
            engine->startTicker();
    }

    // Advances to an instant on the monotonic line (never backwards).
    void advanceTo(microseconds instant) { time.advance(instant - time.monotonicNow()); }

    void wallJump(microseconds by) { time.setWallTime(time.wallNow() + by); }

    AttemptLite attempt(std::int64_t version, std::optional<std::int64_t> remainingMs,
                        bool paused = false) {
        AttemptLite value;
        value.id = kAttempt;
        value.version = version;
        value.state = AttemptState::module1Active;
        value.module = ModuleRef{kModule, 1, 32 * 60 * 1000};
        value.timing.remainingMs = remainingMs;
        value.timing.paused = paused;
        return value;
    }

    std::vector<microseconds> timeUpAt;
};

TEST_F(ExamEngineClockTest, TheDeadlineFiresOnceAtTheDeadlineNeverEarly) {
    // Each case starts a 10 s module at 0 s with the ticker running, disturbs
    // it at 4 s, and expects time up exactly once at `expected`.
    const struct {
        const char *name;
        std::function<void()> at4s;
        microseconds expected;
        int wakeSyncs;
    } cases[] = {
        {"quiet", [] {}, 10s, 0},
        // Asleep 3 s: the wall clock ran on, the monotonic line did not; the
        // next tick finds it and the sleep counts against the module.
        {"sleepFoundByTick", [this] { wallJump(3s); }, 7s, 1},
        // The resume asks for a sync, and so does the sleep it finds.
        {"sleepThenResumed",
         [this] {
             wallJump(3s);
             emit powerEvents.events(PowerEvent::resumed);
         },
         7s, 2},
        // Exactly 2 s of drift is not sleep.
        {"drift2sExactly", [this] { wallJump(2s); }, 10s, 0},
        // The wall clock set forward and announced: not sleep.
        {"wallSetForwardAnnounced",
         [this] {
             wallJump(1h);
             emit powerEvents.events(PowerEvent::timeChanged);
         },
         10s, 0},
        {"wallSetBack", [this] { wallJump(-1h); }, 10s, 0},
        {"wallSetBackAnnounced",
         [this] {
             wallJump(-1h);
             emit powerEvents.events(PowerEvent::timeChanged);
         },
         10s, 0},
        // A monotonic line that counts sleep jumps on resume together with the
        // wall clock: no drift, the deadline stands and fires once in the jump.
        {"monotonicJumpOnResume",
         [this] {
             time.advance(1h);
             emit powerEvents.events(PowerEvent::resumed);
         },
         10s, 1},
        // Going to sleep writes a checkpoint but moves nothing.
        {"suspending", [this] { emit powerEvents.events(PowerEvent::suspending); }, 10s, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        timeUpAt.clear();
        engine = std::make_unique<TestEngine>(deps(), ExamKind::pastpaper, "Ada");
        engine->runModule(kAttempt, kModule, {choiceQuestion(kChoice, 1, {"A", "B"})});
        const microseconds start = time.monotonicNow();
        begin(10s);
        advanceTo(start + 4s);
        c.at4s();
        const microseconds expected = start + c.expected;
        if (time.monotonicNow() < expected) {
            advanceTo(expected - 1us);
            EXPECT_TRUE(timeUpAt.empty());
            EXPECT_FALSE(engine->isReadOnly() && engine->phase() == ExamPhase::running &&
                         engine->remainingTime().value() == 0s);
        }
        time.advance(1min);
        ASSERT_EQ(timeUpAt.size(), 1u);
        EXPECT_EQ(timeUpAt[0], std::max(expected, start + 4s));
        EXPECT_EQ(engine->timeUps, 1);
        EXPECT_EQ(engine->wakeSyncs, c.wakeSyncs);
        EXPECT_EQ(engine->remainingTime().value(), 0s);
        EXPECT_TRUE(engine->isReadOnly());
        engine->dispose();
        await(engine->writesSettled());
    }
}

TEST_F(ExamEngineClockTest, TheDeadlineTimerAloneHandsInExactlyOnTime) {
    begin(10s, false);
    advanceTo(10s - 1us);
    EXPECT_TRUE(timeUpAt.empty());
    advanceTo(10s);
    EXPECT_EQ(timeUpAt, std::vector<microseconds>{10s});
    EXPECT_EQ(changes, 2); // the module began, then closed with one notification
    time.advance(1h);
    EXPECT_EQ(timeUpAt.size(), 1u);
    EXPECT_EQ(time.pendingTimers(), 0u);
}

TEST_F(ExamEngineClockTest, AModuleBegunAgainAfterItsTimeRanOutIsOpenAndTimedAgain) {
    begin(10s, false);
    advanceTo(10s);
    EXPECT_FALSE(engine->canEdit());
    engine->beginModule(kModule, ExamPhase::running, 5s);
    EXPECT_TRUE(engine->canEdit());
    advanceTo(15s);
    EXPECT_EQ(timeUpAt, (std::vector<microseconds>{10s, 15s}));
}

TEST_F(ExamEngineClockTest, AnEarlyPlatformTimerWaitsAgainForWhatIsLeft) {
    EarlyTimers early(time);
    auto deps = this->deps();
    TestEngine other(EngineDeps{.api = deps.api,
                                .store = deps.store,
                                .native = deps.native,
                                .clock = deps.clock,
                                .wallClock = deps.wallClock,
                                .timers = early,
                                .outboxHub = deps.outboxHub,
                                .powerEvents = deps.powerEvents},
                     ExamKind::midterm, "Ada");
    watch(other);
    other.runModule(kAttempt, kModule, {choiceQuestion(kChoice, 1, {"A", "B"})});
    other.beginModule(kModule, ExamPhase::running, 10s);
    advanceTo(10s - 1us);
    EXPECT_TRUE(timeUpAt.empty());
    EXPECT_TRUE(other.canEdit());
    advanceTo(10s);
    EXPECT_EQ(timeUpAt, std::vector<microseconds>{10s});
    other.dispose();
    await(other.writesSettled());
}

TEST_F(ExamEngineClockTest, TimeIsUpOnlyAtZeroAndNeverWhileFrozenOrElsewhere) {
    begin(10s, false);
    advanceTo(10s - 500us);
    engine->onTick();
    EXPECT_EQ(engine->remainingTime().value(), 0s); // shows 0 s, not over yet
    EXPECT_TRUE(timeUpAt.empty());
    EXPECT_TRUE(engine->canEdit());

    engine->freezeClock();
    time.advance(1h);
    EXPECT_TRUE(timeUpAt.empty());
    EXPECT_EQ(engine->moduleClock()->remainingAt(time.monotonicNow()), 500us);

    // Outside running and review the module is not closed by the clock.
    engine->setPhase(ExamPhase::submitting);
    engine->resumeClock();
    time.advance(1s);
    EXPECT_TRUE(timeUpAt.empty());
    engine->setPhase(ExamPhase::review);
    engine->onTick();
    EXPECT_EQ(timeUpAt.size(), 1u);

    // Between modules there is no clock and nothing ticks.
    engine->toTransition(1, 2);
    EXPECT_EQ(engine->moduleClock(), nullptr);
    EXPECT_EQ(time.pendingTimers(), 0u);
}

TEST_F(ExamEngineClockTest, TicksShowTheRemainingTimeEvery250Milliseconds) {
    begin(10100ms);
    const struct {
        microseconds at;
        std::chrono::seconds shown;
    } steps[] = {
        {0ms, 11s},    {249ms, 11s}, {250ms, 10s}, {1099ms, 10s},
        {1100ms, 10s}, {1250ms, 9s}, {9750ms, 1s}, {10s, 1s},
    };
    for (const auto &step : steps) {
        advanceTo(step.at);
        EXPECT_EQ(engine->remainingTime().value(), step.shown) << step.at.count();
    }
    advanceTo(10100ms); // the deadline, between two ticks
    EXPECT_EQ(engine->remainingTime().value(), 0s);
    EXPECT_EQ(timeUpAt, std::vector<microseconds>{10100ms});
}

TEST_F(ExamEngineClockTest, CheckpointsAreWrittenAtMostEveryFiveSecondsUnlessForced) {
    AttemptRecord row;
    row.id = kAttempt;
    row.moduleIds = {kModule};
    await(store->upsertAttempt(row));
    const auto stored = [&] {
        await(engine->writesSettled());
        const auto record = await(store->attemptById(kAttempt));
        return std::pair{record->remainingMsAtTick.value_or(-1), record->tickWallMs.value_or(-1)};
    };
    const std::int64_t wallStartMs = 1704067200000;
    begin(60s); // forced at the start
    const struct {
        microseconds at;
        std::int64_t remainingMs;
        bool suspend;
    } steps[] = {
        {0s, 60000, false},  {4750ms, 60000, false}, {5s, 55000, false},  {9750ms, 55000, false},
        {10s, 50000, false}, {11100ms, 48900, true}, {16s, 48900, false}, {16250ms, 43750, false},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.at.count());
        advanceTo(step.at);
        if (step.suspend)
            emit powerEvents.events(PowerEvent::suspending);
        const auto [remainingMs, wallMs] = stored();
        EXPECT_EQ(remainingMs, step.remainingMs);
        EXPECT_EQ(wallMs, wallStartMs + 60000 - step.remainingMs);
    }
    engine->freezeClock();
    engine->checkpoint(true);
    EXPECT_TRUE(await(store->attemptById(kAttempt))->paused);
}

TEST_F(ExamEngineClockTest, ServerRepliesAnchorTheClockButLateOnesNeverMoveItBack) {
    begin(60s);
    advanceTo(10s);
    // The reply's figure holds halfway through its round trip.
    EXPECT_TRUE(engine->applyServerAttempt(attempt(3, 40000), 8s, 10s, AnchorRule::pastpaper));
    EXPECT_EQ(engine->moduleClock()->deadline(), 49s);
    EXPECT_EQ(engine->remainingTime().value(), 39s);
    // An older version is ignored, whatever it says.
    EXPECT_FALSE(engine->applyServerAttempt(attempt(2, 5000), 10s, 10s, AnchorRule::pastpaper));
    EXPECT_EQ(engine->serverAttempt()->version, 3);
    EXPECT_EQ(engine->moduleClock()->deadline(), 49s);
    // A practice figure never lengthens the time.
    EXPECT_TRUE(engine->applyServerAttempt(attempt(4, 50000), 10s, 10s, AnchorRule::pastpaper));
    EXPECT_EQ(engine->moduleClock()->deadline(), 49s);

    // After a wake-up only a request sent since then may lengthen it: a reply
    // to a request sent before the sleep speaks of the time before it.
    engine->forceNextAnchor();
    advanceTo(12s);
    EXPECT_TRUE(engine->applyServerAttempt(attempt(5, 50000), 9s, 12s, AnchorRule::pastpaper));
    EXPECT_EQ(engine->moduleClock()->deadline(), 49s);
    EXPECT_TRUE(engine->applyServerAttempt(attempt(6, 50000), 12s, 12s, AnchorRule::pastpaper));
    EXPECT_EQ(engine->moduleClock()->deadline(), 62s);
    // The force is used up.
    EXPECT_TRUE(engine->applyServerAttempt(attempt(7, 60000), 12s, 12s, AnchorRule::pastpaper));
    EXPECT_EQ(engine->moduleClock()->deadline(), 62s);

    // A reply about another module leaves this module's clock alone.
    auto elsewhere = attempt(8, 1000);
    elsewhere.module = ModuleRef{12, 2, 60000};
    EXPECT_TRUE(engine->applyServerAttempt(elsewhere, 12s, 12s, AnchorRule::pastpaper));
    EXPECT_EQ(engine->moduleClock()->deadline(), 62s);
    // No anchoring while the server's pause differs from the clock's.
    EXPECT_TRUE(
        engine->applyServerAttempt(attempt(9, 1000, true), 12s, 12s, AnchorRule::pastpaper));
    EXPECT_EQ(engine->moduleClock()->deadline(), 62s);
    EXPECT_FALSE(engine->moduleClock()->isFrozen());
    // A settled attempt is adopted even when its version is older.
    auto scored = attempt(1, std::nullopt);
    scored.state = AttemptState::scoring;
    EXPECT_TRUE(engine->applyServerAttempt(scored, 12s, 12s, AnchorRule::pastpaper));
    EXPECT_EQ(engine->serverAttempt()->state, AttemptState::scoring);
}

TEST_F(ExamEngineClockTest, AModuleBegunWithoutAFigureTakesTheFirstOneEitherWay) {
    begin(60s);
    engine->forceAnchorFor(kModule);
    // Without a figure the force waits for one.
    EXPECT_TRUE(
        engine->applyServerAttempt(attempt(1, std::nullopt), 0s, 0s, AnchorRule::pastpaper));
    EXPECT_TRUE(engine->applyServerAttempt(attempt(2, 90000), 0s, 0s, AnchorRule::pastpaper));
    EXPECT_EQ(engine->moduleClock()->deadline(), 90s);
    EXPECT_TRUE(engine->applyServerAttempt(attempt(3, 120000), 0s, 0s, AnchorRule::pastpaper));
    EXPECT_EQ(engine->moduleClock()->deadline(), 90s);
    // The deadline timer follows the anchor.
    advanceTo(90s);
    EXPECT_EQ(timeUpAt, std::vector<microseconds>{90s});
}

TEST_F(ExamEngineClockTest, APracticeBundlesTimingFreezesOrRunsTheClock) {
    begin(60s);
    engine->adoptServerTiming(attempt(1, 30000, true), 0s, 0s);
    EXPECT_TRUE(engine->isPaused());
    EXPECT_EQ(engine->remainingTime().value(), 30s);
    time.advance(1h);
    EXPECT_TRUE(timeUpAt.empty());
    const microseconds now = time.monotonicNow();
    engine->adoptServerTiming(attempt(2, 20000), now, now);
    EXPECT_FALSE(engine->isPaused());
    EXPECT_EQ(engine->moduleClock()->deadline(), now + 20s);
    time.advance(20s);
    EXPECT_EQ(timeUpAt, std::vector<microseconds>{now + 20s});
}

TEST_F(ExamEngineClockTest, TimeLimits) {
    ModuleContent content;
    content.id = 12;
    content.timeLimitMinutes = 35;
    engine->putModuleContent(content);
    EXPECT_EQ(engine->timeLimitOf(12), 35min);
    auto server = attempt(1, std::nullopt);
    server.module = ModuleRef{13, 2, 2100000};
    engine->applyServerAttempt(server, 0s, 0s, AnchorRule::pastpaper);
    EXPECT_EQ(engine->timeLimitOf(13), 35min);
    EXPECT_EQ(engine->timeLimitOf(14), 0s);
}

TEST_F(ExamEngineClockTest, ADisposedEngineHearsNoTimerOrPowerEvent) {
    begin(10s);
    engine->dispose();
    EXPECT_EQ(time.pendingTimers(), 0u);
    wallJump(3s);
    emit powerEvents.events(PowerEvent::resumed);
    emit powerEvents.events(PowerEvent::suspending);
    time.advance(1min);
    EXPECT_TRUE(timeUpAt.empty());
    EXPECT_EQ(engine->wakeSyncs, 0);
}

} // namespace
} // namespace quorlan::test
