#pragma once

#include "core/clock/timer_handle.h"

#include <chrono>
#include <functional>
#include <memory>

namespace quorlan {

// Runs callbacks after a delay on the monotonic time line. Application code
// takes a TimerScheduler instead of starting Qt timers or sleeping, so tests
// drive it with fake time.
//
// Thread rule: a scheduler belongs to the thread that made it; schedule,
// cancel and the callbacks all happen there. Callbacks must not throw.
// Timers fire in due order; timers due at the same moment fire in the order
// they were armed.
class TimerScheduler {
public:
    using Callback = std::function<void()>;

    TimerScheduler(const TimerScheduler &) = delete;
    TimerScheduler &operator=(const TimerScheduler &) = delete;
    virtual ~TimerScheduler();

    // Runs the callback once, `delay` from now (a negative delay counts as
    // zero). A zero delay still waits for the scheduler's next turn: the
    // callback never runs inside this call.
    TimerHandle schedule(std::chrono::microseconds delay, Callback callback);

    // Runs the callback every `interval`, first one interval from now, until
    // the handle cancels it. The interval must be positive.
    TimerHandle scheduleRepeating(std::chrono::microseconds interval, Callback callback);

protected:
    TimerScheduler();

    // `interval` zero arms a one-shot timer. The returned id must be new.
    virtual TimerId arm(std::chrono::microseconds delay, std::chrono::microseconds interval,
                        Callback callback) = 0;
    // Unknown ids (fired, cancelled) are ignored.
    virtual void disarm(TimerId id) = 0;

    // Turns every outstanding handle into a no-op. Implementations call it
    // first in their destructor, before their timers (and the handles that
    // callbacks may capture) are torn down.
    void retireHandles();

private:
    friend class TimerHandle;

    std::shared_ptr<TimerScheduler *> self_;
};

} // namespace quorlan
