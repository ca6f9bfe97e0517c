#pragma once

#include "core/clock/timer_handle.h"
#include "uikit/controls/toast.h"

#include <QObject>
#include <chrono>
#include <optional>

namespace quorlan {

class TimerScheduler;

// The one toast on show and the timer that takes it away. A new toast
// replaces the current one at once (no queue) and gets the full display
// time; a replaced toast's timer never fires.
class ToastController : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kDisplayTime{4};

    explicit ToastController(TimerScheduler &timers,
                             std::chrono::milliseconds displayTime = kDisplayTime,
                             QObject *parent = nullptr);

    void show(const QString &message, ToastTone tone = ToastTone::info);
    void dismiss();

    const std::optional<Toast> &current() const { return current_; }
    std::chrono::milliseconds displayTime() const { return displayTime_; }

signals:
    void changed();

private:
    TimerScheduler &timers_;
    std::chrono::milliseconds displayTime_;
    std::optional<Toast> current_;
    TimerHandle dismissTimer_;
};

} // namespace quorlan
