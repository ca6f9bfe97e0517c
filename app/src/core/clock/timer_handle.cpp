/*
 * Ties a timer's life to a movable handle: destruction and move assignment both go through cancel,
 * which reaches the scheduler through a weak pointer.
 */
#include "core/clock/timer_handle.h"

#include "core/clock/timer_scheduler.h"

#include <utility>

namespace quorlan {

TimerHandle::TimerHandle(std::weak_ptr<TimerScheduler *> scheduler, TimerId id)
    : scheduler_(std::move(scheduler))
    , id_(id) {}

TimerHandle::TimerHandle(TimerHandle &&other) noexcept
    : scheduler_(std::move(other.scheduler_))
    , id_(std::exchange(other.id_, 0)) {}

TimerHandle &TimerHandle::operator=(TimerHandle &&other) noexcept {
    if (this != &other) {
        // Without this the timer held so far would stay armed with no handle to cancel it.
        cancel();
        scheduler_ = std::move(other.scheduler_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

TimerHandle::~TimerHandle() {
    cancel();
}

void TimerHandle::cancel() {
    // The lock fails for an empty handle and after the scheduler has retired its handles.
    if (auto scheduler = scheduler_.lock())
        (*scheduler)->disarm(id_);
    scheduler_.reset();
    id_ = 0;
}

} // namespace quorlan
