/*
 * Holds the current toasts and banner and drops them when their timers fire, emitting changed()
 * after each change so that listeners can read the new state. Disposal is final: later calls and
 * callbacks leave the list as it is.
 */
#include "exam/runner/runner_toast_list.h"

#include "core/clock/timer_scheduler.h"

#include <algorithm>

namespace quorlan::sitting {

RunnerToasts::RunnerToasts(TimerScheduler &timers, QObject *parent)
    : QObject(parent)
    , timers_(timers) {}

RunnerToasts::~RunnerToasts() {
    dispose();
}

void RunnerToasts::show(const QString &text, ToastTone tone) {
    if (disposed_)
        return;
    const std::int64_t id = nextId_++;
    // New toasts go to the front, so the resize cuts the oldest: adding id 3 to 2, 1, 0 leaves 3,
    // 2, 1.
    toasts_.insert(toasts_.begin(), RunnerToast{id, text, tone});
    if (toasts_.size() > kMaxToasts)
        toasts_.resize(kMaxToasts);
    // The callback carries the id, not the position, because later toasts shift the positions.
    toastTimers_[id] = timers_.schedule(kToastDuration, [this, id] { remove(id); });
    emit changed();
}

void RunnerToasts::showBanner(const QString &text) {
    if (disposed_)
        return;
    banner_ = text;
    bannerTimer_ = timers_.schedule(kBannerDuration, [this] {
        if (disposed_)
            return;
        banner_.reset();
        emit changed();
    });
    emit changed();
}

void RunnerToasts::dispose() {
    if (disposed_)
        return;
    disposed_ = true;
    toastTimers_.clear();
    bannerTimer_.cancel();
    disconnect(this, &RunnerToasts::changed, nullptr, nullptr);
}

void RunnerToasts::remove(std::int64_t id) {
    // Erasing the handle inside its own callback is safe: the timer has fired.
    toastTimers_.erase(id);
    if (disposed_)
        return;
    const auto found =
        std::find_if(toasts_.begin(), toasts_.end(), [id](const auto &t) { return t.id == id; });
    // A toast already pushed out by newer ones ends here, without a needless changed().
    if (found == toasts_.end())
        return;
    toasts_.erase(found);
    emit changed();
}

} // namespace quorlan::sitting
