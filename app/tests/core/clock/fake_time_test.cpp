/*
 * Pins down the fake clock and timer scheduler that other tests rely on to move time by hand.
 * Timers are armed with schedule or scheduleRepeating, and advance then fires the due ones in
 * order, setting the clocks to each timer's due time before its callback runs. A TimerHandle owns
 * its timer, so dropping the handle cancels it; the tests therefore keep handles for as long as a
 * timer should live. The last two tests cover the lifetimes of handles and scheduler, whichever
 * ends first.
 */
#include "fake_time.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using quorlan::TimerHandle;
using quorlan::test::FakeTime;
using std::chrono::microseconds;

namespace {

// One line of a firing log. The defaulted comparison lets a test compare whole logs, names and
// times together, in one EXPECT_EQ.
struct Fired {
    std::string name;
    microseconds at;
    bool operator==(const Fired &) const = default;
};

// GoogleTest finds this by its name and argument type, so a failed comparison shows entries such
// as "a@10000us" instead of raw bytes.
void PrintTo(const Fired &fired, std::ostream *out) {
    *out << fired.name << "@" << fired.at.count() << "us";
}

// Arms timers that log their name and the monotonic time they fired at.
class Recorder {
public:
    explicit Recorder(FakeTime &time)
        : time_(time) {}

    void arm(const std::string &name, microseconds delay) {
        // The handle has to be stored, because destroying it would cancel the timer at once. Its
        // position is the arming order that handle(index) uses.
        handles_.push_back(time_.schedule(delay, callback(name)));
    }
    quorlan::TimerScheduler::Callback callback(const std::string &name) {
        // Copies the name but keeps a pointer to this recorder, so the recorder must stay in place
        // while the timer can fire. The time is read when the callback runs, not when it is armed.
        return [this, name] { fired.push_back({name, time_.monotonicNow()}); };
    }
    TimerHandle &handle(std::size_t index) { return handles_.at(index); }

    std::vector<Fired> fired;
    std::vector<TimerHandle> handles_;

private:
    // Tests declare the FakeTime before the recorder, so the recorder's handles are dropped while
    // the scheduler still exists.
    FakeTime &time_;
};

struct OrderCase {
    const char *name;
    std::vector<std::pair<std::string, microseconds>> timers; // armed in this order at 0
    microseconds until;
    std::vector<Fired> expected;
};

void PrintTo(const OrderCase &param, std::ostream *out) {
    *out << param.name;
}

class FakeTimeOrder : public ::testing::TestWithParam<OrderCase> {};

// The firing log must not depend on how the test slices time: one big step
// and many 1 ms steps give the same log.
TEST_P(FakeTimeOrder, FiresInDueOrderWhateverTheStepSize) {
    const auto &param = GetParam();
    // For until = 40 ms the first pass is a single 40 ms step and the second is forty steps of 1
    // ms, each with a new clock and recorder.
    for (const microseconds step : {param.until, microseconds{1ms}}) {
        SCOPED_TRACE("step " + std::to_string(step.count()) + "us");
        FakeTime time;
        Recorder recorder(time);
        for (const auto &[name, delay] : param.timers)
            recorder.arm(name, delay);
        EXPECT_TRUE(recorder.fired.empty()) << "nothing fires before time moves";
        do {
            // The smaller of the step and the time left keeps the last step from passing until,
            // which would fire timers that the case expects to stay pending.
            time.advance(std::min(step, param.until - time.monotonicNow()));
        } while (time.monotonicNow() < param.until);
        EXPECT_EQ(recorder.fired, param.expected);
        EXPECT_EQ(time.monotonicNow(), param.until);
    }
}

// Cases that a simpler scheduler would get wrong. With delays cut to whole milliseconds, 1500 us
// and 1499 us would tie at 1 ms and fire in arming order, b before a. A delay of -5 ms is due at
// 0, so "now" is logged at 0 us and not at a time before the start.
INSTANTIATE_TEST_SUITE_P(
    Cases, FakeTimeOrder,
    ::testing::Values(OrderCase{"DueOrderNotArmingOrder",
                                {{"c", 30ms}, {"a", 10ms}, {"b", 20ms}},
                                40ms,
                                {{"a", 10ms}, {"b", 20ms}, {"c", 30ms}}},
                      OrderCase{"TiesInArmingOrder",
                                {{"b", 10ms}, {"a", 10ms}, {"c", 10ms}, {"early", 5ms}},
                                10ms,
                                {{"early", 5ms}, {"b", 10ms}, {"a", 10ms}, {"c", 10ms}}},
                      OrderCase{"DueExactlyAtTheEndFiresOneMicrosecondLaterDoesNot",
                                {{"edge", 25ms}, {"after", 25ms + 1us}},
                                25ms,
                                {{"edge", 25ms}}},
                      OrderCase{"SubMillisecondDelaysKeepTheirMicroseconds",
                                {{"b", 1500us}, {"a", 1499us}},
                                2ms,
                                {{"a", 1499us}, {"b", 1500us}}},
                      OrderCase{"NegativeDelayCountsAsZero",
                                {{"late", 1ms}, {"now", -5ms}},
                                1ms,
                                {{"now", 0us}, {"late", 1ms}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FakeTime, ZeroDelayWaitsForTheNextAdvanceEvenAZeroOne) {
    FakeTime time;
    Recorder recorder(time);
    recorder.arm("zero", 0us);
    EXPECT_TRUE(recorder.fired.empty());
    // Moves no time, yet it is what lets a timer that is already due fire; schedule itself never
    // calls back.
    time.advance(0us);
    EXPECT_EQ(recorder.fired, (std::vector<Fired>{{"zero", 0us}}));
}

TEST(FakeTime, CancelledTimersNeverFire) {
    FakeTime time;
    Recorder recorder(time);
    recorder.arm("cancelled", 10ms);
    recorder.arm("kept", 10ms);
    recorder.arm("dropped", 10ms);
    recorder.arm("cancelledByPeer", 20ms);
    recorder.handle(0).cancel();
    recorder.handle(2) = TimerHandle(); // overwriting a handle cancels its timer
    { auto scoped = time.schedule(5ms, recorder.callback("scoped")); } // so does destroying it
    auto canceller = time.schedule(15ms, [&] { recorder.handle(3).cancel(); });
    // Of the six timers armed, three are gone by cancel, overwriting and scope end. Left are
    // "kept", "cancelledByPeer" and the canceller, which removes its peer at 15 ms, before the
    // peer is due at 20 ms.
    EXPECT_EQ(time.pendingTimers(), 3u);

    time.advance(30ms);
    EXPECT_EQ(recorder.fired, (std::vector<Fired>{{"kept", 10ms}}));
    EXPECT_EQ(time.pendingTimers(), 0u);
    recorder.handle(1).cancel(); // after firing: nothing to do
}

TEST(FakeTime, TimerCancelsAPeerDueAtTheSameMoment) {
    FakeTime time;
    Recorder recorder(time);
    // Armed before the peer, so it fires first at 10 ms. The peer is already due by then, but a
    // cancel must still stop it. Index 0 is looked up when the callback runs, after the peer has
    // been armed.
    auto first = time.schedule(10ms, [&] { recorder.handle(0).cancel(); });
    recorder.arm("peer", 10ms);
    time.advance(10ms);
    EXPECT_TRUE(recorder.fired.empty());
}

TEST(FakeTime, TimersArmedByTimersFireWithinTheSameAdvance) {
    FakeTime time;
    Recorder recorder(time);
    // Keeps the children's handles beyond the callback that arms them; as locals in there they
    // would cancel their timers on return.
    std::vector<TimerHandle> chained;
    auto parent = time.schedule(10ms, [&] {
        recorder.fired.push_back({"parent", time.monotonicNow()});
        chained.push_back(time.schedule(0us, recorder.callback("child+0")));
        chained.push_back(time.schedule(5ms, recorder.callback("child+5")));
        chained.push_back(time.schedule(50ms, recorder.callback("child+50")));
    });
    recorder.arm("sibling", 10ms); // due with the parent, armed before the child

    // At 10 ms the parent fires, then its sibling, then child+0, which was armed last for that
    // moment. Child+5 is due at 10 + 5 = 15 ms, still inside this step, but child+50 is due at 60
    // ms.
    time.advance(20ms);
    EXPECT_EQ(recorder.fired,
              (std::vector<Fired>{
                  {"parent", 10ms}, {"sibling", 10ms}, {"child+0", 10ms}, {"child+5", 15ms}}));
    EXPECT_EQ(time.pendingTimers(), 1u) << "child+50 waits for a later advance";
    // Goes from 20 ms to 60 ms, exactly the due time of child+50.
    time.advance(40ms);
    EXPECT_EQ(recorder.fired.back(), (Fired{"child+50", 60ms}));
}

TEST(FakeTime, RepeatingTimerFiresEachIntervalUntilCancelledFromItsCallback) {
    FakeTime time;
    std::vector<microseconds> ticks;
    // Declared before it is assigned so that the callback can capture it by reference and cancel
    // its own timer.
    TimerHandle ticker;
    ticker = time.scheduleRepeating(250ms, [&] {
        ticks.push_back(time.monotonicNow());
        if (ticks.size() == 3)
            ticker.cancel();
    });
    time.advance(600ms);
    EXPECT_EQ(ticks, (std::vector<microseconds>{250ms, 500ms}));
    // Ten seconds would leave room for many more ticks, but the third one, at 750 ms, cancels the
    // timer from inside its callback and no further one is armed.
    time.advance(10s);
    EXPECT_EQ(ticks, (std::vector<microseconds>{250ms, 500ms, 750ms}));
    EXPECT_EQ(time.pendingTimers(), 0u);
}

TEST(FakeTime, RepeatingTimerTakesItsTurnBehindTimersAlreadyArmedForTheSameMoment) {
    FakeTime time;
    Recorder recorder(time);
    auto ticker = time.scheduleRepeating(10ms, recorder.callback("tick"));
    recorder.arm("at20", 20ms); // armed after the ticker, before its re-arming at 10ms
    // The tick at 10 ms arms the next one for 20 ms, which puts it behind "at20", armed at the
    // start for the same moment.
    time.advance(20ms);
    EXPECT_EQ(recorder.fired, (std::vector<Fired>{{"tick", 10ms}, {"at20", 20ms}, {"tick", 20ms}}));
}

TEST(FakeTime, RepeatingTimerNeedsAPositiveInterval) {
    FakeTime time;
    // A repeat after zero time would be due again at the same moment without end, so advance could
    // never finish.
    EXPECT_THROW((void)time.scheduleRepeating(0us, [] {}), std::invalid_argument);
    EXPECT_THROW((void)time.scheduleRepeating(-1ms, [] {}), std::invalid_argument);
}

TEST(FakeTime, ClocksStandAtEachTimersDueTimeWhileItFires) {
    const quorlan::Instant start = FakeTime::kDefaultWallStart;
    // Starting the monotonic clock at 7 s keeps it apart from time since creation: the first
    // callback must see 7.003 s, not 0.003 s.
    FakeTime time(start, 7s);
    // Reads the same object through its two clock interfaces, as code that takes just a Clock or a
    // MonotonicClock would.
    const quorlan::Clock &wall = time;
    const quorlan::MonotonicClock &monotonic = time;
    std::vector<std::pair<quorlan::Instant, microseconds>> seen;
    auto record = [&] { seen.emplace_back(wall.now(), monotonic.now()); };
    auto a = time.schedule(3ms, record);
    auto b = time.schedule(8ms, record);

    time.advance(10ms);
    EXPECT_EQ(seen, (std::vector<std::pair<quorlan::Instant, microseconds>>{
                        {start + 3ms, 7s + 3ms}, {start + 8ms, 7s + 8ms}}));
    EXPECT_EQ(wall.now(), start + 10ms);
    EXPECT_EQ(monotonic.now(), 7s + 10ms);
}

TEST(FakeTime, WallClockJumpLeavesTheMonotonicLineAndItsTimersAlone) {
    FakeTime time;
    Recorder recorder(time);
    recorder.arm("a", 10ms);
    // A day backwards, the direction that would delay the timer if its due time were kept in wall
    // time.
    const auto jumped = FakeTime::kDefaultWallStart - std::chrono::hours(24);
    time.setWallTime(jumped);
    EXPECT_EQ(time.wallNow(), jumped);
    EXPECT_EQ(time.monotonicNow(), 0us);
    time.advance(10ms);
    EXPECT_EQ(recorder.fired, (std::vector<Fired>{{"a", 10ms}}));
    EXPECT_EQ(time.wallNow(), jumped + 10ms);
}

TEST(FakeTime, RefusesToGoBackOrToAdvanceFromInsideACallback) {
    FakeTime time;
    EXPECT_THROW(time.advance(-1us), std::invalid_argument);
    // The inner advance throws inside the callback, and the exception passes out through the outer
    // advance, where the next line expects it.
    auto nested = time.schedule(1ms, [&] { time.advance(1ms); });
    EXPECT_THROW(time.advance(5ms), std::logic_error);
    time.advance(5ms); // the failed advance left the fake usable
}

// No assertion: a handle that reached into the dead scheduler is a use after
// free, which only AddressSanitizer reports. This can fail under the
// sanitizers only; a plain build passes it either way.
TEST(FakeTime, HandlesOutlivingTheSchedulerAreHarmless) {
    TimerHandle handle;
    {
        FakeTime time;
        // The outer handle now refers to a timer whose scheduler dies at the closing brace, with
        // the timer still pending.
        handle = time.schedule(1ms, [] {});
    }
    handle.cancel();
}

// No assertion: the released callback drops the other timer's handle, whose
// cancel must not reach the scheduler being torn down; that use of freed
// memory is seen only by AddressSanitizer. This can fail under the
// sanitizers only.
TEST(FakeTime, DestroyingTheSchedulerReleasesCallbacksThatOwnHandles) {
    // Held by pointer so that the test picks the moment of destruction while the handles are still
    // around.
    auto time = std::make_unique<FakeTime>();
    // A callback that owns the handle of another timer of the same scheduler.
    auto other = std::make_shared<TimerHandle>(time->schedule(1ms, [] {}));
    auto owner = time->schedule(2ms, [other] {});
    // Leaves the pending callback as the last owner of the other handle. Destroying the scheduler
    // releases that callback, which destroys the handle and makes it cancel in the middle of the
    // teardown.
    other.reset();
    (void)owner;
    time.reset();
}

} // namespace
