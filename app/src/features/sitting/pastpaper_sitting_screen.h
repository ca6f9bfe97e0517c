#pragma once

#include "island/island_host_factory.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quorlan {
class NativeBridge;
class PastpaperEngine;
class TimerScheduler;
namespace sitting {
class BatteryPoller;
class ContentIslandGuard;
class ExamRunnerScreen;
class IslandDiagnostics;
class LockdownWindowControls;
struct RunnerExit;
} // namespace sitting

// Which pre-check page a practice sitting shows when its lock was refused:
// before the first module starts, or on a sitting already in progress.
enum class SittingPrecheck { start, resume };

// The page of a practice test's route. Hosts the runner around one practice
// engine and does what the runner does not: owns the content island (through
// its guard), polls the battery, keeps the computer awake, mirrors the
// practice lock as the runner's full-screen window, locks again a sitting
// reopened in progress, shows the pre-check page when the lock is refused,
// load problems as full pages and other problems as a banner over the
// runner, and leaves the sitting exactly once. Disposing the page releases
// the island, the lock and the engine (through `onDisposed`). UI thread only.
class PastpaperSittingScreen : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        // Already opening; kept alive by the screen until it goes.
        std::shared_ptr<PastpaperEngine> engine;
        NativeBridge *native = nullptr;
        island::IslandHostMaker islandHosts;
        // The sitting is left: true when it was handed in.
        std::function<void(bool finished)> onExit;
        // Called last by the destructor: releases the engine.
        std::function<void()> onDisposed;
        sitting::IslandDiagnostics *diagnostics = nullptr;
        TimerScheduler *timers = nullptr;
        // Diagnostic lines: category, text.
        std::function<void(const QString &, const QString &)> log;
        std::chrono::milliseconds batteryInterval = std::chrono::seconds{30};
        // Practice sittings in progress are locked.
        bool lockdown = true;
    };

    // The pre-check page looks again this often.
    static constexpr std::chrono::seconds kPrecheckInterval{2};

    explicit PastpaperSittingScreen(Inputs inputs, QWidget *parent = nullptr);
    ~PastpaperSittingScreen() override;

    // What is shown now, by its key ("sitting.loading", "runner", ...).
    QString pageKey() const { return pageKey_; }
    QWidget *page() const { return page_; }
    sitting::ExamRunnerScreen *runner() const;
    QWidget *problemBanner() const { return banner_; }
    std::optional<SittingPrecheck> precheck() const { return precheck_; }
    bool exited() const { return exited_; }
    bool saving() const { return saving_; }
    sitting::ContentIslandGuard &islandGuard() const { return *island_; }
    sitting::BatteryPoller &battery() const { return *battery_; }
    sitting::LockdownWindowControls &windowControls() const { return *window_; }

    // Leaves the sitting once; later calls do nothing.
    void exit(bool finished);
    // Saves (while a module is open) and leaves; once.
    void saveAndExit();
    // Locks the computer and goes on from the pre-check page; a refusal
    // reaches the caller.
    QCoro::Task<> lockAndContinue();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onEngine();
    void maybeRelock();
    void onLockRefused(std::exception_ptr failure);
    void onRunnerExit(const sitting::RunnerExit &exit);
    QCoro::Task<> runSaveAndExit();
    void setKeepAwake(bool on);
    void rebuild();
    void showPage(const QString &key, const std::function<QWidget *()> &make);
    void showRunner();
    void updateBanner();
    void updateIslandUnavailable();
    void placeChildren();
    QWidget *makeLoadProblemPage();
    QWidget *makePrecheckPage(SittingPrecheck which);
    QWidget *makeIslandUnavailablePage();
    void logLine(const QString &category, const QString &text) const;

    Inputs inputs_;
    PastpaperEngine &engine_;
    std::unique_ptr<sitting::ContentIslandGuard> island_;
    std::unique_ptr<sitting::BatteryPoller> battery_;
    std::unique_ptr<sitting::LockdownWindowControls> window_;

    QString pageKey_;
    QPointer<QWidget> page_;
    QPointer<sitting::ExamRunnerScreen> runner_;
    bool runnerUpdateRequired_ = false;
    QPointer<QWidget> banner_;
    QString bannerText_;
    QPointer<QWidget> unavailablePage_;
    int problemGeneration_ = 0;

    bool exited_ = false;
    bool saving_ = false;
    bool disposed_ = false;
    std::optional<SittingPrecheck> precheck_;
};

} // namespace quorlan
