#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace qn::test {

// Delivers every event already posted to the UI loop, including the events
// that those deliveries post, until nothing is left (bounded, never sleeps).
void drainEvents();

// Drains events until the predicate holds; false when it never does. The
// bound is generous: an answer from another thread (a database, a worker) is
// posted whenever that thread gets to it, and the loop never sleeps for it.
bool drainUntil(const std::function<bool()> &done);

namespace detail {

template <typename T> struct Settled {
    bool done = false;
    std::conditional_t<std::is_void_v<T>, std::monostate, std::optional<T>> value;
    std::exception_ptr failure;
};

// Detached: the caller drops the returned task; the frame frees itself.
template <typename T> QCoro::Task<> collect(QCoro::Task<T> task, std::shared_ptr<Settled<T>> into) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            T value = co_await std::move(task);
            into->value.emplace(std::move(value));
        }
    } catch (...) {
        into->failure = std::current_exception();
    }
    into->done = true;
}

} // namespace detail

// Runs the UI loop until the task ends and gives its value, or rethrows its
// failure; throws std::runtime_error when it never ends.
//   const auto rows = await(store.read());
template <typename T> T await(QCoro::Task<T> task) {
    auto settled = std::make_shared<detail::Settled<T>>();
    detail::collect(std::move(task), settled);
    if (!drainUntil([&] { return settled->done; }))
        throw std::runtime_error("the task never ended");
    if (settled->failure)
        std::rethrow_exception(settled->failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*settled->value);
}

} // namespace qn::test
