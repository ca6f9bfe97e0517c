#pragma once

#include "core/async/failure.h"
#include "core/async/outcome.h"

#include <utility>

namespace quorlan {

namespace detail {
template <typename T> QCoro::Task<> watchDetached(QCoro::Task<T> task, FailureHandler onFailure) {
    const auto outcome = co_await awaitOutcome(std::move(task));
    reportFailure(onFailure, outcome.failure());
}
} // namespace detail

// Lets a started task run on without anyone awaiting it (fire and forget).
// Its result is dropped; its failure goes to `onFailure` (a log, usually) and
// never further: nothing reaches the event loop. The handler runs on the
// thread the task ends on; it must not assume the starter still exists.
template <typename T> void startDetached(QCoro::Task<T> task, FailureHandler onFailure) {
    detail::watchDetached(std::move(task), std::move(onFailure));
}

} // namespace quorlan
