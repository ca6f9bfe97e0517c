#pragma once

#include "core/clock/timer_handle.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace quorlan {
class TimerScheduler;
}

namespace quorlan::sitting {

// The runner's own toast tones, apart from the application's toasts.
enum class ToastTone { neutral, success, error };

struct RunnerToast {
    std::int64_t id = 0;
    QString text{};
    ToastTone tone = ToastTone::neutral;

    bool operator==(const RunnerToast &) const = default;
};

// The runner's passing messages: up to three toasts, newest first, each
// gone after its own 3.2 s, and one banner that a newer one replaces and
// that stays 8 s. Lives as long as the runner; after dispose() nothing
// shows and no pending timer fires.
class RunnerToasts : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kToastDuration{3200};
    static constexpr std::chrono::seconds kBannerDuration{8};
    static constexpr std::size_t kMaxToasts = 3;

    // `timers` runs the removals and must outlive the list.
    explicit RunnerToasts(TimerScheduler &timers, QObject *parent = nullptr);
    ~RunnerToasts() override;

    const std::vector<RunnerToast> &toasts() const { return toasts_; }
    const std::optional<QString> &banner() const { return banner_; }
    bool isDisposed() const { return disposed_; }

    void show(const QString &text, ToastTone tone = ToastTone::neutral);
    void showBanner(const QString &text);
    void dispose();

signals:
    void changed();

private:
    void remove(std::int64_t id);

    TimerScheduler &timers_;
    std::vector<RunnerToast> toasts_;
    // Keyed by toast id; a dropped toast's timer stays and later removes
    // nothing.
    std::map<std::int64_t, TimerHandle> toastTimers_;
    std::optional<QString> banner_;
    TimerHandle bannerTimer_;
    std::int64_t nextId_ = 0;
    bool disposed_ = false;
};

} // namespace quorlan::sitting
