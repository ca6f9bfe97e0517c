/*
 * Moves between idle, grace, countdown and save-and-exit. evaluate starts the grace when full
 * screen is required but lost, and otherwise resets everything. onGrace opens the warning and
 * starts the ticks, and onTick runs the save hook at zero. The timers only drive these steps; the
 * flags record which one is current and are what the warning's owner reads.
 */
#include "exam/runner/fullscreen_guard.h"

#include "core/clock/timer_scheduler.h"
#include "exam/runner/fullscreen_guard_window.h"
#include "exam/runner/runner_tools.h"

#include <exception>
#include <string>

namespace quorlan::sitting {

// All conditions must hold together, so a single status screen or an exit in progress switches the
// guard off.
bool fullscreenGuardRequired(bool hasWindowControls, const FullscreenGuardInputs &inputs) {
    return hasWindowControls && inputs.practiceRunning && inputs.hasQuestions &&
           !inputs.savingAndExiting && !inputs.savedOffline && !inputs.updateRequired &&
           !inputs.blockingScreen;
}

FullscreenGuard::FullscreenGuard(TimerScheduler &timers, RunnerTools &tools,
                                 FullscreenWindowControls *controls, Log log, Hooks hooks,
                                 QObject *parent)
    : QObject(parent)
    , timers_(timers)
    , tools_(tools)
    , controls_(controls)
    , log_(std::move(log))
    , hooks_(std::move(hooks)) {
    if (controls)
        connect(controls, &FullscreenWindowControls::fullScreenChanged, this,
                &FullscreenGuard::evaluate);
}

FullscreenGuard::~FullscreenGuard() {
    dispose();
}

bool FullscreenGuard::required() const {
    // The hook is tested before it is called, since calling an empty std::function throws; without
    // it nothing is required.
    return !controls_.isNull() && hooks_.inputs && fullscreenGuardRequired(true, hooks_.inputs());
}

bool FullscreenGuard::windowFullScreen() const {
    return controls_ && controls_->fullScreen();
}

void FullscreenGuard::evaluate() {
    if (disposed_)
        return;
    if (required() && !windowFullScreen()) {
        // Repeated calls during the grace or the warning change nothing, so a burst of state
        // changes cannot restart the 400 ms or the count.
        if (!warningShown_ && !graceRunning_) {
            graceRunning_ = true;
            grace_ = timers_.schedule(kGrace, [this] { onGrace(); });
        }
        return;
    }
    stopTimers();
    // Only a warning that was up is announced as gone; a grace cancelled in time stays silent.
    if (warningShown_ || secondsLeft_) {
        warningShown_ = false;
        secondsLeft_.reset();
        emit changed();
    }
}

void FullscreenGuard::onGrace() {
    graceRunning_ = false;
    // The state may have moved on while the grace ran without telling us.
    if (disposed_ || !required() || windowFullScreen())
        return;
    // Shown before the tools close: their change makes the runner evaluate
    // again, which must not start a second grace.
    warningShown_ = true;
    secondsLeft_ = kCountdownSeconds;
    counting_ = true;
    countdown_ = timers_.scheduleRepeating(kTick, [this] { onTick(); });
    tools_.closeTransient();
    if (hooks_.releaseIslandKeyboard)
        hooks_.releaseIslandKeyboard();
    emit changed();
}

void FullscreenGuard::onTick() {
    if (disposed_) {
        stopTimers();
        return;
    }
    // The count runs from 10 down to 0, and listeners see each value, 0 included, before the save
    // starts.
    const int left = secondsLeft_.value_or(0) - 1;
    secondsLeft_ = left;
    // A listener may delete the guard during the signal, so this is checked before any member is
    // touched again.
    QPointer<FullscreenGuard> alive(this);
    emit changed();
    if (!alive || disposed_ || left > 0)
        return;
    counting_ = false;
    countdown_.cancel();
    // Save and exit switches the guard off, which hides the warning.
    if (hooks_.saveAndExit)
        hooks_.saveAndExit();
}

QCoro::Task<void> FullscreenGuard::returnToFullScreen() {
    if (disposed_ || returning_ || !controls_)
        co_return;
    // Set before the wait, so a second press meanwhile returns at once.
    returning_ = true;
    QPointer<FullscreenGuard> alive(this);
    QPointer<FullscreenWindowControls> controls = controls_;
    std::string refusal;
    try {
        co_await controls->setFullScreen(true);
    } catch (const std::exception &error) {
        refusal = error.what();
    } catch (...) {
        refusal = "unknown error";
    }
    // The guard may be deleted during the wait, so only local variables are used up to here.
    if (!alive)
        co_return;
    // Cleared after success and refusal alike, so the button can ask again.
    returning_ = false;
    if (!refusal.empty() && log_)
        log_(QStringLiteral("window"),
             QStringLiteral("return to full screen refused: ") + QString::fromStdString(refusal));
    // The full-screen value's own change re-evaluates the guard.
}

void FullscreenGuard::stopTimers() {
    grace_.cancel();
    countdown_.cancel();
    graceRunning_ = false;
    counting_ = false;
}

void FullscreenGuard::dispose() {
    if (disposed_)
        return;
    // Set before the timers stop, so a late callback finds the guard disposed. The destructor
    // comes through here too, and a second call returns early.
    disposed_ = true;
    stopTimers();
    if (controls_)
        disconnect(controls_, nullptr, this, nullptr);
}

} // namespace quorlan::sitting
