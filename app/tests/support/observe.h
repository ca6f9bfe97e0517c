#pragma once

#include "core/async/completion.h"

#include <memory>
#include <utility>

namespace quorlan::test {

// Watches a started task from plain test code: the returned completion
// settles with whatever the task returns or throws.
//   auto result = observe(load());
//   time.advance(1s);
//   ASSERT_TRUE(result->isSettled());
//   EXPECT_EQ(result->outcome().get(), 42);
template <typename T> std::shared_ptr<Completion<T>> observe(QCoro::Task<T> task) {
    auto result = std::make_shared<Completion<T>>();
    settleFrom(result, std::move(task));
    return result;
}

} // namespace quorlan::test
