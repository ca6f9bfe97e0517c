/*
 * Registers counters of unsent items under names, asks for a summary and checks how it is put
 * together. A summary runs the counters one after another in order of registration and leaves out
 * the zeros. A counter that fails is counted as one item, so a failure is never reported as
 * nothing left to send. Each registration hands back a function that takes back just that
 * registration.
 */
#include "core/async/delay.h"
#include "core/unsent/unsent_work.h"
#include "fake_time.h"
#include "observe.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace std::chrono_literals;
using quorlan::UnsentSummary;
using quorlan::UnsentWork;
using quorlan::test::FakeTime;
using quorlan::test::observe;

namespace {

// Never suspends, so a summary made of such counters is finished as soon as it is asked for.
UnsentWork::Counter fixed(std::int64_t count) {
    return [count]() -> QCoro::Task<std::int64_t> { co_return count; };
}

// Works only with counters that end without waiting, since it neither runs an event loop nor moves
// the time.
UnsentSummary summaryNow(const UnsentWork &work) {
    auto result = observe(work.summary());
    EXPECT_TRUE(result->isSettled());
    return result->outcome().take();
}

TEST(UnsentWork, SummaryKeepsRegistrationOrderDropsZerosAndCountsFailuresAsOne) {
    UnsentWork work;
    EXPECT_TRUE(summaryNow(work).isEmpty());

    work.registerCounter("exam outbox", fixed(3));
    work.registerCounter("empty", fixed(0));
    // The co_return, though never reached, makes this lambda a coroutine, so the exception ends up
    // in its task. The next one has no such keyword and throws from the call itself, before there
    // is a task to await. Both ways have to be caught.
    work.registerCounter("broken", []() -> QCoro::Task<std::int64_t> {
        throw std::runtime_error("store closed");
        co_return 0;
    });
    work.registerCounter("throws before its task", []() -> QCoro::Task<std::int64_t> {
        throw std::runtime_error("no task");
    });
    work.registerCounter("exam outbox", fixed(2)); // replaces, keeps its place

    const UnsentSummary summary = summaryNow(work);
    // The replaced outbox gives 2 instead of 3, and the two failures give 1 each: 2 + 1 + 1 = 4.
    EXPECT_EQ(summary.total(), 4);
    EXPECT_FALSE(summary.isEmpty());
    EXPECT_EQ(summary.toJson().dump(),
              R"({"total":4,"by_source":{"exam outbox":2,"broken":1,"throws before its task":1}})");
    EXPECT_EQ(UnsentSummary().toJson().dump(), R"({"total":0,"by_source":{}})");
}

TEST(UnsentWork, AStaleUnregisterLeavesTheNewerCounter) {
    UnsentWork work;
    auto unregisterOld = work.registerCounter("exam outbox", fixed(1));
    auto unregisterNew = work.registerCounter("exam outbox", fixed(5));
    // The name now belongs to the second registration, so the check must be on the registration
    // itself and not on the name.
    unregisterOld();
    EXPECT_EQ(summaryNow(work).total(), 5);
    unregisterNew();
    EXPECT_TRUE(summaryNow(work).isEmpty());

    auto outlived = std::make_unique<UnsentWork>();
    // Kept longer than the registry it came from, so it must not reach for it blindly.
    auto late = outlived->registerCounter("x", fixed(1));
    outlived.reset();
    late(); // the registry is gone: nothing happens
}

TEST(UnsentWork, CountersRunOneAfterAnotherAndLateRegistrationsWait) {
    FakeTime time;
    UnsentWork work;
    std::vector<std::string> started;
    auto slow = [&](std::string name, std::int64_t count) {
        // The count is read after the delay, from the lambda object and not from the coroutine's
        // frame. The registry must therefore keep a counter alive until its task has ended.
        return [&, name, count]() -> QCoro::Task<std::int64_t> {
            started.push_back(name);
            co_await quorlan::delay(time, 1s);
            co_return count;
        };
    };
    work.registerCounter("a", slow("a", 1));
    work.registerCounter("b", slow("b", 2));

    auto result = observe(work.summary());
    // Asking for the summary runs the first counter up to its delay; "b" has not begun.
    EXPECT_EQ(started, std::vector<std::string>{"a"});
    // Registered while the summary is under way, so it belongs to the next one.
    work.registerCounter("late", fixed(9));
    time.advance(1s);
    EXPECT_EQ(started, (std::vector<std::string>{"a", "b"}));
    time.advance(1s);
    ASSERT_TRUE(result->isSettled());
    // 1 + 2 = 3 after two delays in a row; with the late counter it would be 12.
    EXPECT_EQ(result->outcome().get().total(), 3);
}

TEST(UnsentSummary, DescribeWordsOneAndManyAndAppendsTheSuffix) {
    // Zero takes the plural like twelve, and only 1 changes noun, verb and pronouns. The suffix
    // follows after one space.
    const struct {
        std::int64_t count;
        std::string expected;
    } cases[] = {
        {0, "0 items are saved on this computer, but Quorlan hasn't received them yet. Connect "
            "to the internet and keep the app open until they are sent. S"},
        {1, "1 item is saved on this computer, but Quorlan hasn't received it yet. Connect to "
            "the internet and keep the app open until it is sent. S"},
        {12, "12 items are saved on this computer, but Quorlan hasn't received them yet. Connect "
             "to the internet and keep the app open until they are sent. S"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UnsentSummary({{"exam outbox", c.count}}).describe("S"), c.expected);
}

} // namespace
