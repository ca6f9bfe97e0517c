#pragma once

#include "core/async/life_guard.h"
#include "core/async/shared_task.h"
#include "core/clock/timer_handle.h"
#include "core/http/api_exception.h"
#include "core/store/settings_store.h"
#include "features/update/update_phase.h"

#include <QObject>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

namespace quorlan {

class ApiConfig;
class EventLog;
class NativeBridge;
class TimerScheduler;

// The one driver of the native updater: checks the chosen channel's feed,
// downloads what it finds with progress, and applies it on request. Also
// holds the backend's demand for a newer version, which covers the whole
// application until the run ends. Lives for the whole run; UI thread only.
//
// Every check and download ends in a settled phase: a native refusal, a
// binding fault or an unreadable answer all become `failed`, so no button
// is left busy and the next check starts over.
class UpdateController : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::hours kAutoCheckInterval{6};
    // The status a copy that the installer did not put here answers.
    static constexpr int kNotInstalledStatus = -7;
    static constexpr const char *kDownloadFailed = "The update could not be downloaded.";
    static constexpr const char *kApplyFailed = "The update could not be applied.";

    using ChannelGetter = std::function<UpdateChannel()>;

    // Everything given must outlive the controller.
    struct Services {
        // Read at the start of every check.
        ChannelGetter channel;
        const ApiConfig &config;
        EventLog &log;
        NativeBridge &native;
        TimerScheduler &scheduler;
    };

    explicit UpdateController(Services services, QObject *parent = nullptr);
    ~UpdateController() override;

    // Checks and downloads; a call while a check runs shares that one.
    // Failures other than the native library's are passed on after the
    // phase has become failed.
    QCoro::Task<> checkForUpdates();
    // While the home screen shows: a check now and one every six hours.
    void startAutoCheck();
    void stopAutoCheck();
    // Applies the downloaded update; the process ends when that succeeds.
    // Only in phase ready.
    void restartToUpdate();

    // The backend said this version is too old; never cleared in a run.
    void setRequired(const UpdateRequired &required);
    const std::optional<UpdateRequired> &required() const { return required_; }

    UpdatePhase phase() const { return phase_; }
    int progress() const { return progress_; }
    const std::optional<std::string> &version() const { return version_; }
    const std::optional<std::string> &error() const { return error_; }
    bool unsupported() const { return unsupported_; }
    bool autoCheckRunning() const { return autoCheckOn_; }
    // The one-line state of the diagnostics report.
    std::string statusText() const;

signals:
    // Phase, progress, version or error changed.
    void changed();
    void requiredChanged();

private:
    QCoro::Task<> runCheck();
    void setPhase(UpdatePhase phase);
    void setProgress(int percent);
    // Turns a failed check or download into the phase; false when the
    // failure is not the native library's own.
    bool recordFailure(std::exception_ptr failure);
    void startDetachedCheck();

    Services services_;
    UpdatePhase phase_ = UpdatePhase::idle;
    int progress_ = 0;
    std::optional<std::string> version_;
    std::optional<std::string> error_;
    bool unsupported_ = false;
    std::optional<UpdateRequired> required_;
    bool autoCheckOn_ = false;
    TimerHandle autoCheck_;
    SharedTask<void> check_;
    LifeGuard guard_;
};

} // namespace quorlan
