#pragma once

#include <cstdint>
#include <memory>

namespace quorlan {

class TimerScheduler;

// Identifies one armed timer; never reused within a scheduler's lifetime.
using TimerId = std::uint64_t;

// Owns one armed timer. Destroying or overwriting the handle cancels the
// timer, so a callback never runs after the object holding its handle is
// gone. A handle may outlive its scheduler; cancelling is then a no-op.
// Cancelling a timer that already fired (or was cancelled) does nothing.
// Same thread as the scheduler.
class [[nodiscard]] TimerHandle {
public:
    TimerHandle() = default;
    TimerHandle(const TimerHandle &) = delete;
    TimerHandle &operator=(const TimerHandle &) = delete;
    TimerHandle(TimerHandle &&other) noexcept;
    TimerHandle &operator=(TimerHandle &&other) noexcept;
    ~TimerHandle();

    void cancel();

private:
    friend class TimerScheduler;
    TimerHandle(std::weak_ptr<TimerScheduler *> scheduler, TimerId id);

    std::weak_ptr<TimerScheduler *> scheduler_;
    TimerId id_ = 0;
};

} // namespace quorlan
