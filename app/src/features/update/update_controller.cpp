/*
 * Runs each update check as one coroutine that moves the phase from checking through downloading
 * to ready, or ends it early when there is nothing newer or something fails. Manual and timed
 * checks both go through the shared task, so they never run side by side. Failures are sorted in
 * one place into a phase and an error text. The phase and progress setters emit changed(), so the
 * other fields are set before them. Once the phase is ready, a restart request hands over to the
 * native library.
 */
#include "features/update/update_controller.h"

#include "core/async/detached.h"
#include "core/async/failure.h"
#include "core/clock/timer_scheduler.h"
#include "core/diagnostics/event_log.h"
#include "core/http/api_config.h"
#include "core/models/wire_text.h"
#include "core/native_bridge/native_bridge.h"
#include "core/native_bridge/native_bridge_exception.h"

#include <algorithm>
#include <utility>

namespace quorlan {

namespace {

// The library's own text when it gave one, else the fallback.
std::string messageOr(const NativeBridgeException &failure, const char *fallback) {
    // An empty text counts as none, so error_ is never set to a blank line.
    const auto &message = failure.message();
    return message && !message->empty() ? *message : std::string(fallback);
}

} // namespace

UpdateController::UpdateController(Services services, QObject *parent)
    : QObject(parent)
    , services_(std::move(services))
    , check_([this] { return runCheck(); }) {}

UpdateController::~UpdateController() = default;

QCoro::Task<> UpdateController::checkForUpdates() {
    return check_.join();
}

QCoro::Task<> UpdateController::runCheck() {
    // Nothing to do while an update waits for the restart, or for good once
    // the library said this copy cannot update itself.
    if (phase_ == UpdatePhase::ready || unsupported_)
        co_return;
    // Taken before the first co_await: the controller may be destroyed while the coroutine is
    // suspended, so the token is tested after each one before a member is touched.
    auto alive = guard_.token();
    error_.reset();
    setPhase(UpdatePhase::checking);

    std::exception_ptr failure;
    try {
        std::string channel(toWire(services_.channel()));
        std::string feed = services_.config.downloadsUrl().toString().toStdString();
        QCoro::Task<UpdateInfo> asked =
            services_.native.checkUpdate(std::move(channel), std::move(feed));
        const UpdateInfo info = co_await std::move(asked);
        if (!alive)
            co_return;
        if (!info.available) {
            setPhase(UpdatePhase::upToDate);
            co_return;
        }
        // Both are set before the phase changes, so a listener to changed() never sees downloading
        // with the percentage of an earlier download.
        version_ = info.version;
        progress_ = 0;
        setPhase(UpdatePhase::downloading);

        // The callback holds its own copy of the token, so a late progress report does nothing
        // once the controller is gone.
        NativeBridge::ProgressCallback onProgress = [this, alive](int percent) {
            if (alive)
                setProgress(percent);
        };
        QCoro::Task<> download = services_.native.downloadUpdate(std::move(onProgress));
        co_await std::move(download);
        if (!alive)
            co_return;
        setPhase(UpdatePhase::ready);
    } catch (...) {
        failure = std::current_exception();
    }
    // An await can also end by throwing after the controller is gone; that failure is dropped,
    // because recordFailure() writes to members.
    if (failure == nullptr || !alive)
        co_return;
    // Reached with the phase already failed, so whoever awaits the check sees a settled controller
    // when the exception arrives.
    if (!recordFailure(failure))
        std::rethrow_exception(failure);
}

// Rethrows the stored exception to sort it by type. True means it is fully dealt with and the
// check ends normally; false makes runCheck() pass it on.
bool UpdateController::recordFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const NativeBridgeException &native) {
        if (native.code() == kNotInstalledStatus) {
            // Not installed by the installer: the feature is off for this
            // run, quietly.
            unsupported_ = true;
            stopAutoCheck();
            error_.reset();
            setPhase(UpdatePhase::idle);
            return true;
        }
        error_ = messageOr(native, kDownloadFailed);
        services_.log.add("update", "failed: " + native.op() + " " + std::to_string(native.code()));
        setPhase(UpdatePhase::failed);
        return true;
    } catch (...) {
        // A binding fault or an answer that could not be read: the phase
        // still settles, or the buttons would stay busy for the whole run.
        error_ = kDownloadFailed;
        services_.log.add("update", "failed: " + describeFailure(failure));
        setPhase(UpdatePhase::failed);
        return false;
    }
}

void UpdateController::startAutoCheck() {
    // A second call while the timer is armed changes nothing, so there is one timer and no extra
    // check.
    if (autoCheckOn_ || unsupported_)
        return;
    autoCheckOn_ = true;
    // Armed before the first check, which may switch the feature off at once.
    autoCheck_ =
        services_.scheduler.scheduleRepeating(kAutoCheckInterval, [this] { startDetachedCheck(); });
    startDetachedCheck();
}

void UpdateController::stopAutoCheck() {
    autoCheck_.cancel();
    autoCheckOn_ = false;
}

void UpdateController::startDetachedCheck() {
    // A failure is already in the phase and the event log.
    startDetached(checkForUpdates(), [](std::exception_ptr) {});
}

void UpdateController::restartToUpdate() {
    // A failed apply moves the phase from ready to failed, which lets runCheck() go past its first
    // test and download again.
    if (phase_ != UpdatePhase::ready)
        return;
    try {
        services_.native.applyUpdateAndRestart();
    } catch (const NativeBridgeException &native) {
        error_ = messageOr(native, kApplyFailed);
        setPhase(UpdatePhase::failed);
    } catch (...) {
        error_ = kApplyFailed;
        services_.log.add("update", "failed: " + describeFailure(std::current_exception()));
        setPhase(UpdatePhase::failed);
    }
}

void UpdateController::setRequired(const UpdateRequired &required) {
    required_ = required;
    emit requiredChanged();
}

std::string UpdateController::statusText() const {
    switch (phase_) {
    case UpdatePhase::idle:
        return "not checked";
    case UpdatePhase::checking:
        return "checking";
    case UpdatePhase::upToDate:
        return "up to date";
    case UpdatePhase::downloading:
        return "downloading " + std::to_string(progress_) + "%";
    case UpdatePhase::ready: {
        const std::string ready = "ready " + version_.value_or("");
        // The trim drops the trailing space when no version is known: "ready " becomes "ready",
        // while version 2.1.0 gives "ready 2.1.0".
        return std::string(trimWhitespace(ready));
    }
    case UpdatePhase::failed:
        return "failed";
    }
    return "not checked";
}

void UpdateController::setPhase(UpdatePhase phase) {
    phase_ = phase;
    emit changed();
}

void UpdateController::setProgress(int percent) {
    // Keeps the percentage within 0 to 100: a reported 130 is stored as 100, and -5 as 0.
    progress_ = std::clamp(percent, 0, 100);
    emit changed();
}

} // namespace quorlan
