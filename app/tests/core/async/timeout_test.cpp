/*
 * Races work against a deadline on fake time and checks which of the two settles the result, when,
 * and with what. One parameterised test runs a table of cases in 1 ms steps, then lets the clock
 * run on to see the losing side out. Separate tests cover work without a result and the text of
 * the error.
 */
#include "core/async/delay.h"
#include "core/async/timeout.h"
#include "fake_time.h"
#include "observe.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

using namespace std::chrono_literals;
using quorlan::TimeoutError;
using quorlan::withTimeout;
using quorlan::test::FakeTime;
using quorlan::test::observe;
using std::chrono::microseconds;

namespace {

// Work that takes `takes` (none at all: it ends before its first
// suspension), then returns 7 or throws, and notes that it ended.
QCoro::Task<int> work(FakeTime &time, microseconds takes, bool throws,
                      std::shared_ptr<bool> ended) {
    // Even a zero delay suspends, so work that must end before its first wait has to skip the call
    // altogether.
    if (takes > 0us)
        co_await quorlan::delay(time, takes);
    *ended = true;
    if (throws)
        throw std::runtime_error("work failed");
    co_return 7;
}

enum class Expect { Value, WorkError, Timeout };

struct TimeoutCase {
    const char *name;
    microseconds takes;
    bool throws;
    microseconds limit;
    Expect expect;
    // Fake monotonic time, counted from the start of the test, at which the result must be there.
    microseconds settledAt;
};

// Found by GoogleTest through argument-dependent lookup; it makes a failed case print its name
// instead of raw bytes.
void PrintTo(const TimeoutCase &param, std::ostream *out) {
    *out << param.name;
}

class WithTimeout : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(WithTimeout, SettlesOnceByWhicheverEndsFirstAndLetsTheWorkFinish) {
    const auto &param = GetParam();
    FakeTime time;
    auto ended = std::make_shared<bool>(false);
    auto result =
        observe(withTimeout(time, param.limit, work(time, param.takes, param.throws, ended)));

    // Fires timers due at 0 first; the loop alone would notice a zero limit only at 1 ms, and
    // settledAt would not match.
    time.advance(0us);
    while (!result->isSettled() && time.monotonicNow() < 1s)
        time.advance(1ms);
    ASSERT_TRUE(result->isSettled());
    EXPECT_EQ(time.monotonicNow(), param.settledAt);

    // A timed-out piece of work is not cancelled: it runs on to its end,
    // and what it ends with then goes nowhere.
    time.advance(1s);
    EXPECT_TRUE(*ended);
    EXPECT_EQ(time.pendingTimers(), 0u) << "no deadline left armed";

    switch (param.expect) {
    case Expect::Value:
        EXPECT_EQ(result->outcome().get(), 7);
        break;
    case Expect::WorkError:
        EXPECT_THROW((void)result->outcome().get(), std::runtime_error);
        break;
    case Expect::Timeout:
        try {
            (void)result->outcome().get();
            ADD_FAILURE() << "expected a timeout";
        } catch (const TimeoutError &error) {
            EXPECT_EQ(error.limit(), param.limit);
        }
        break;
    }
}

// In the last two cases the limit is 0: work of 10 ms loses to it, while work that never suspends
// has its 7 ready first.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithTimeout,
    ::testing::Values(
        TimeoutCase{"ResultInTime", 50ms, false, 100ms, Expect::Value, 50ms},
        TimeoutCase{"FailureInTime", 50ms, true, 100ms, Expect::WorkError, 50ms},
        TimeoutCase{"LateResultDropped", 200ms, false, 100ms, Expect::Timeout, 100ms},
        TimeoutCase{"LateFailureDropped", 200ms, true, 100ms, Expect::Timeout, 100ms},
        TimeoutCase{"ZeroLimitTimesOutOnTheNextTurn", 10ms, false, 0us, Expect::Timeout, 0us},
        TimeoutCase{"WorkDoneBeforeAnyWaitNeedsNoDeadline", 0us, false, 0us, Expect::Value, 0us}),
    [](const auto &info) { return std::string(info.param.name); });

QCoro::Task<> pause(FakeTime &time, microseconds span) {
    co_await quorlan::delay(time, span);
}

TEST(WithTimeout, VoidWork) {
    FakeTime time;
    auto inTime = observe(withTimeout(time, 20ms, pause(time, 10ms)));
    auto late = observe(withTimeout(time, 20ms, pause(time, 30ms)));
    // At 40 ms both pauses have ended, at 10 and 30; the second lost to its limit at 20.
    time.advance(40ms);
    ASSERT_TRUE(inTime->isSettled() && late->isSettled());
    EXPECT_NO_THROW(inTime->outcome().get());
    EXPECT_THROW(late->outcome().get(), TimeoutError);
}

TEST(TimeoutError, SaysHowLongItWaited) {
    EXPECT_STREQ(TimeoutError(1500ms).what(), "timed out after 1500 ms");
}

} // namespace
