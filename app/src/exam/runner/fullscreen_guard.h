#pragma once

#include "core/clock/timer_handle.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace quorlan {
class TimerScheduler;
}

namespace quorlan::sitting {

class FullscreenWindowControls;
class RunnerTools;

// The runner's state that decides whether the test must stay in full screen.
struct FullscreenGuardInputs {
    bool practiceRunning = false; // a practice test in its running phase
    bool hasQuestions = false;    // the current module's questions have arrived
    bool savingAndExiting = false;
    bool savedOffline = false; // a saved-offline result is on screen
    bool updateRequired = false;
    bool blockingScreen = false;

    bool operator==(const FullscreenGuardInputs &) const = default;
};

// Only a locked practice test that is answering questions needs full screen;
// every screen around it (welcome, review, transitions, status screens) may
// run windowed.
bool fullscreenGuardRequired(bool hasWindowControls, const FullscreenGuardInputs &inputs);

// Keeps a locked practice test in full screen. When the window leaves full
// screen while the guard is required, a short grace time passes (so a
// flicker of the window manager shows nothing), then the warning covers the
// runner and counts ten seconds down; at zero the runner saves and exits.
// The full screen coming back, or the guard no longer being required, hides
// the warning and stops both timers. Without window controls (midterms) the
// guard never starts. UI thread only.
class FullscreenGuard : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kGrace{400};
    static constexpr std::chrono::seconds kTick{1};
    static constexpr int kCountdownSeconds = 10;

    // Diagnostic lines: category, message.
    using Log = std::function<void(const QString &category, const QString &message)>;

    struct Hooks {
        // The runner's current state, read at every evaluation and timer.
        std::function<FullscreenGuardInputs()> inputs;
        // Takes the keyboard away from both islands when the warning opens.
        std::function<void()> releaseIslandKeyboard;
        // The runner's save and exit, run when the countdown ends.
        std::function<void()> saveAndExit;
    };

    // `controls` may be null (no lockdown); it, the tools and the timers
    // must outlive the guard or be disposed with it; `log` may be empty. The
    // guard evaluates itself on every change of the full-screen value.
    FullscreenGuard(TimerScheduler &timers, RunnerTools &tools, FullscreenWindowControls *controls,
                    Log log, Hooks hooks, QObject *parent = nullptr);
    ~FullscreenGuard() override;

    bool warningShown() const { return warningShown_; }
    // Set while the warning counts; the number it shows.
    std::optional<int> secondsLeft() const { return secondsLeft_; }
    bool graceRunning() const { return graceRunning_; }
    bool counting() const { return counting_; }
    bool isDisposed() const { return disposed_; }

    // Called on every change of the runner's state that the guard reads.
    void evaluate();
    // The warning's button: asks the window back into full screen. A refusal
    // is logged and the countdown goes on; a second press while the first
    // is waiting does nothing.
    QCoro::Task<void> returnToFullScreen();
    // The runner is gone: both timers stop and nothing fires any more.
    void dispose();

signals:
    // The warning appeared, went or its count moved.
    void changed();

private:
    bool required() const;
    bool windowFullScreen() const;
    void onGrace();
    void onTick();
    void stopTimers();

    TimerScheduler &timers_;
    RunnerTools &tools_;
    QPointer<FullscreenWindowControls> controls_;
    Log log_;
    Hooks hooks_;
    TimerHandle grace_;
    TimerHandle countdown_;
    bool graceRunning_ = false;
    bool counting_ = false;
    bool warningShown_ = false;
    std::optional<int> secondsLeft_;
    bool returning_ = false;
    bool disposed_ = false;
};

} // namespace quorlan::sitting
