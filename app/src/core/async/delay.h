#pragma once

#include "core/clock/timer_scheduler.h"

#include <chrono>
#include <coroutine>

namespace quorlan {

// Suspends the awaiting coroutine for a span of the scheduler's time:
//   co_await delay(scheduler, 250ms);
// It resumes from the scheduler's callback (the event loop for the real
// scheduler, advance() for fake time), even for a zero delay. If the
// coroutine frame is destroyed first, its timer is cancelled with it. A
// scheduler destroyed first leaves the coroutine suspended for good, so the
// scheduler must outlive the coroutines that wait on it.
class Delay {
public:
    Delay(TimerScheduler &scheduler, std::chrono::microseconds duration)
        : scheduler_(scheduler)
        , duration_(duration) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) {
        timer_ = scheduler_.schedule(duration_, [waiter] { waiter.resume(); });
    }
    void await_resume() const noexcept {}

private:
    TimerScheduler &scheduler_;
    std::chrono::microseconds duration_;
    TimerHandle timer_;
};

inline Delay delay(TimerScheduler &scheduler, std::chrono::microseconds duration) {
    return Delay(scheduler, duration);
}

} // namespace quorlan
