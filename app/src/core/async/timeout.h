#pragma once

#include "core/async/completion.h"
#include "core/clock/timer_scheduler.h"

#include <chrono>
#include <memory>
#include <stdexcept>

namespace quorlan {

// The time limit of withTimeout() ran out before the work ended.
class TimeoutError : public std::runtime_error {
public:
    explicit TimeoutError(std::chrono::microseconds limit);

    std::chrono::microseconds limit() const { return limit_; }

private:
    std::chrono::microseconds limit_;
};

// Awaits `work` for at most `limit` of the scheduler's time. Whichever comes
// first settles the call: the work's result or exception, or TimeoutError.
// A timeout does not cancel the work: it keeps running on its own and what it
// ends with later is dropped. The scheduler is used only inside this call.
template <typename T>
QCoro::Task<T> withTimeout(TimerScheduler &scheduler, std::chrono::microseconds limit,
                           QCoro::Task<T> work) {
    auto race = std::make_shared<Completion<T>>();
    settleFrom(race, std::move(work));
    TimerHandle deadline;
    if (!race->isSettled()) {
        deadline = scheduler.schedule(
            limit, [race, limit] { race->fail(std::make_exception_ptr(TimeoutError(limit))); });
    }
    co_await *race;
    co_return race->outcome().take();
}

} // namespace quorlan
