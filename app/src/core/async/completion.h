#pragma once

#include "core/async/outcome.h"

#include <cassert>
#include <coroutine>
#include <memory>
#include <utility>
#include <vector>

namespace quorlan {

// A result that is settled once and awaited by any number of coroutines:
//   co_await completion;                 // suspends until settled
//   auto value = completion.outcome().get();
// Settling resumes the waiters in the order they arrived, inside the settle
// call. Whoever settles must not rely on the completion afterwards: a waiter
// may release it. Hold it by shared_ptr when the settling side and the
// waiting side do not share one frame. One thread only (the UI thread).
template <typename T> class Completion {
public:
    Completion() = default;
    Completion(const Completion &) = delete;
    Completion &operator=(const Completion &) = delete;

    bool isSettled() const { return outcome_.isSettled(); }
    const Outcome<T> &outcome() const { return outcome_; }
    Outcome<T> &outcome() { return outcome_; }

    // Settles and resumes every waiter. False, and nothing changes, when
    // already settled: the first outcome wins, later ones are dropped.
    bool settle(Outcome<T> outcome) {
        assert(outcome.isSettled());
        if (isSettled())
            return false;
        outcome_ = std::move(outcome);
        const auto waiters = std::exchange(waiters_, {});
        for (const auto waiter : waiters)
            waiter.resume();
        return true;
    }

    bool fail(std::exception_ptr failure) {
        Outcome<T> outcome;
        outcome.setFailure(std::move(failure));
        return settle(std::move(outcome));
    }

    auto operator co_await() noexcept {
        struct Awaiter {
            Completion &completion;
            bool await_ready() const noexcept { return completion.isSettled(); }
            void await_suspend(std::coroutine_handle<> waiter) {
                completion.waiters_.push_back(waiter);
            }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

private:
    Outcome<T> outcome_;
    std::vector<std::coroutine_handle<>> waiters_;
};

// Settles `completion` with what `source` (a task, or a callable that gives
// one) returns or throws; a completion settled meanwhile keeps its outcome.
// Meant to run detached: the caller drops the returned task, the coroutine
// frees itself when the source ends.
template <typename T, typename Source>
QCoro::Task<> settleFrom(std::shared_ptr<Completion<T>> completion, Source source) {
    auto outcome = co_await awaitOutcome(std::move(source));
    completion->settle(std::move(outcome));
}

} // namespace quorlan
