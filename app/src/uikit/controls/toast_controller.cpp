/*
 * Keeps at most one toast and its dismissal timer in step: show() stores a toast and schedules
 * dismiss(), and both announce the new state through changed(), after which listeners read
 * current().
 */
#include "uikit/controls/toast_controller.h"

#include "core/clock/timer_scheduler.h"

namespace quorlan {

ToastController::ToastController(TimerScheduler &timers, std::chrono::milliseconds displayTime,
                                 QObject *parent)
    : QObject(parent)
    , timers_(timers)
    , displayTime_(displayTime) {}

void ToastController::show(const QString &message, ToastTone tone) {
    dismissTimer_.cancel();
    current_ = Toast{message, tone};
    // The handle is owned here: the timer dies with the controller.
    dismissTimer_ = timers_.schedule(displayTime_, [this] { dismiss(); });
    emit changed();
}

void ToastController::dismiss() {
    dismissTimer_.cancel();
    // Dismissing with nothing on show stays silent, so listeners hear only real changes.
    if (!current_)
        return;
    current_.reset();
    emit changed();
}

} // namespace quorlan
