#include "event_loop.h"

#include <QCoro/QCoroTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

// Ends on a later turn of the loop, as an answer posted by a worker would.
QCoro::Task<> nextTurn() {
    QTimer turn;
    turn.setSingleShot(true);
    turn.start(0);
    co_await turn;
}

QCoro::Task<std::string> valueLater(std::string value) {
    co_await nextTurn();
    co_return value;
}

QCoro::Task<int> failureLater() {
    co_await nextTurn();
    throw std::invalid_argument("no such paper");
}

QCoro::Task<> doneLater(bool &done) {
    co_await nextTurn();
    done = true;
}

TEST(Await, GivesTheValueOfATaskThatEndsOnALaterTurn) {
    EXPECT_EQ(qn::test::await(valueLater("paper 7")), "paper 7");
}

TEST(Await, RethrowsTheFailureOfTheTask) {
    EXPECT_THROW(qn::test::await(failureLater()), std::invalid_argument);
}

TEST(Await, RunsAVoidTaskToItsEnd) {
    bool done = false;
    qn::test::await(doneLater(done));
    EXPECT_TRUE(done);
}

} // namespace
