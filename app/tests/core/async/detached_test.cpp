/*
 * Starts tasks that nothing awaits and checks what becomes of their failures. Each StartDetached
 * test passes tasks and a handler to startDetached, then advances fake time by 10 ms so that the
 * slow tasks end inside that advance. The last test pins the text that describeFailure gives.
 */
#include "core/async/delay.h"
#include "core/async/detached.h"
#include "fake_time.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using quorlan::startDetached;
using quorlan::test::FakeTime;

namespace {

QCoro::Task<int> slowly(FakeTime &time, bool fails) {
    co_await quorlan::delay(time, 10ms);
    if (fails)
        throw std::runtime_error("upload failed");
    co_return 1;
}

QCoro::Task<> failsAtOnce() {
    throw std::runtime_error("refused");
    // Not reached, but it makes this function a coroutine; without it the throw would leave the
    // call itself and startDetached would get no task.
    co_return;
}

TEST(StartDetached, ReportsAFailureWhenTheTaskEnds) {
    FakeTime time;
    std::vector<std::string> reported;
    auto log = [&](std::exception_ptr failure) {
        reported.push_back(quorlan::describeFailure(failure));
    };

    startDetached(slowly(time, true), log);
    startDetached(slowly(time, false), log);
    // Throws before any wait, so its failure is listed first although two tasks were started
    // earlier.
    startDetached(failsAtOnce(), log);
    EXPECT_EQ(reported, std::vector<std::string>{"refused"});

    time.advance(10ms);
    EXPECT_EQ(reported, (std::vector<std::string>{"refused", "upload failed"}));
}

TEST(StartDetached, ThrowingOrMissingHandlerDoesNotLetTheFailureOut) {
    FakeTime time;
    startDetached(slowly(time, true),
                  [](std::exception_ptr) { throw std::logic_error("bad log"); });
    startDetached(slowly(time, true), nullptr);
    EXPECT_NO_THROW(time.advance(10ms));
}

TEST(DescribeFailure, NamesStandardAndOtherExceptions) {
    EXPECT_EQ(quorlan::describeFailure(std::make_exception_ptr(std::runtime_error("disk full"))),
              "disk full");
    EXPECT_EQ(quorlan::describeFailure(std::make_exception_ptr(42)), "unknown exception");
}

} // namespace
