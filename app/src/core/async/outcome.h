#pragma once

#include <exception>
#include <functional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>
#include <variant>

namespace quorlan {

// What a piece of work ended with: its value or the exception it threw. Lets
// a result cross a coroutine, a timer callback or a thread before it is
// handed to whoever awaits it. A plain value type; no thread rules of its own.
template <typename T> class Outcome {
public:
    bool isSettled() const { return state_.index() != 0; }

    void setValue(T value) { state_.template emplace<1>(std::move(value)); }
    void setFailure(std::exception_ptr failure) { state_.template emplace<2>(std::move(failure)); }

    // Calls `fn` and keeps what it returns or throws.
    template <typename Fn> void capture(Fn &&fn) {
        try {
            setValue(std::invoke(std::forward<Fn>(fn)));
        } catch (...) {
            setFailure(std::current_exception());
        }
    }

    // The failure, or null when settled with a value (or not settled).
    std::exception_ptr failure() const {
        return state_.index() == 2 ? std::get<2>(state_) : nullptr;
    }

    // A copy of the value, or the failure rethrown: for several readers.
    T get() const {
        rethrowFailure();
        return std::get<1>(state_);
    }

    // The value moved out, or the failure rethrown: for the one reader.
    T take() {
        rethrowFailure();
        return std::move(std::get<1>(state_));
    }

private:
    void rethrowFailure() const {
        if (state_.index() == 2)
            std::rethrow_exception(std::get<2>(state_));
    }

    std::variant<std::monostate, T, std::exception_ptr> state_;
};

template <> class Outcome<void> {
public:
    bool isSettled() const { return settled_; }

    void setValue() { settled_ = true; }
    void setFailure(std::exception_ptr failure) {
        failure_ = std::move(failure);
        settled_ = true;
    }

    template <typename Fn> void capture(Fn &&fn) {
        try {
            std::invoke(std::forward<Fn>(fn));
            setValue();
        } catch (...) {
            setFailure(std::current_exception());
        }
    }

    std::exception_ptr failure() const { return failure_; }

    void get() const {
        if (failure_)
            std::rethrow_exception(failure_);
    }
    void take() const { get(); }

private:
    bool settled_ = false;
    std::exception_ptr failure_;
};

namespace detail {
template <typename Source> struct TaskValue {
    using type = typename std::invoke_result_t<Source &>::value_type;
};
template <typename T> struct TaskValue<QCoro::Task<T>> { using type = T; };
} // namespace detail

// Awaits a task, or a callable that gives one, and keeps whatever it returns
// or throws, including a callable that throws before giving its task. The
// returned task itself never fails.
template <typename Source, typename T = typename detail::TaskValue<Source>::type>
QCoro::Task<Outcome<T>> awaitOutcome(Source source) {
    Outcome<T> outcome;
    try {
        if constexpr (std::is_invocable_v<Source &>) {
            if constexpr (std::is_void_v<T>) {
                co_await source();
                outcome.setValue();
            } else {
                outcome.setValue(co_await source());
            }
        } else {
            if constexpr (std::is_void_v<T>) {
                co_await source;
                outcome.setValue();
            } else {
                outcome.setValue(co_await source);
            }
        }
    } catch (...) {
        outcome.setFailure(std::current_exception());
    }
    co_return std::move(outcome);
}

} // namespace quorlan
