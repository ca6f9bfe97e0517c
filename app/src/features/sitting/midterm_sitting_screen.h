#pragma once

#include "core/async/life_guard.h"
#include "exam/runner/runner_screen_link.h"
#include "features/midterm/midterm_status_update.h"
#include "island/island_host_factory.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QStackedLayout;

namespace quorlan {

class AuthController;
class MidtermEngine;
class MidtermFlow;
class MidtermFlowController;
class NativeBridge;
class TimerScheduler;
class UpdateController;
struct MidtermRunnerSlots;

namespace sitting {
class ContentIslandGuard;
class IslandDiagnostics;
} // namespace sitting

// What the launcher builds the midterm sitting with. Every reference must
// outlive the screen.
struct MidtermSittingInputs {
    // The sitting's engine, not yet prepared; the screen's flow owns its
    // lifetime from here on.
    std::shared_ptr<MidtermEngine> engine;
    NativeBridge &native;
    island::IslandHostMaker makeIslandHost;
    // Leaves the sitting; `finished` asks the caller to open the result.
    std::function<void(bool finished)> onExit;
    AuthController &auth;
    UpdateController &updates;
    // Opens the full installer's link; none when there is no link.
    std::function<void()> openInstaller;
    // The runtime host forgets the engine.
    std::function<void()> onDisposed;
    sitting::IslandDiagnostics &diagnostics;
    std::function<void(const QString &category, const QString &text)> log;
    TimerScheduler &timers;
    // Links the runner to the content island; none runs it without one.
    sitting::RunnerIslandLinkFactory makeLink{};
    bool flag = true;
};

// The page of a proctored midterm's route. It refreshes the sign-in before
// the flow starts, then shows the midterm flow around the engine; the
// content island is made once, at the first running or transition view,
// and lives until the screen goes. It builds the runner for the running
// view, carries out the update page's "Update now" and leaves the sitting
// exactly once. Going away disposes the flow (which releases the lock and
// disposes the engine) and the island. UI thread only.
class MidtermSittingScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *kNoNewerVersion = "No newer version was found.";

    explicit MidtermSittingScreen(MidtermSittingInputs inputs, QWidget *parent = nullptr);
    ~MidtermSittingScreen() override;

    MidtermFlowController &flow() const { return *flow_; }
    // None before the flow first reaches the exam.
    sitting::ContentIslandGuard *guard() const { return guard_.get(); }
    int guardsMade() const { return guardsMade_; }
    bool isRefreshed() const { return refreshed_; }
    bool hasExited() const { return exited_; }
    MidtermFlow *flowHost() const { return flowHost_; }

    // The update page's action: checks and downloads, then restarts into the
    // new version; fails with the words the page shows.
    QCoro::Task<> updateNow(MidtermUpdateRequiredScreen::ProgressCallback onProgress);

private:
    QCoro::Task<> refreshSession();
    void showFlow();
    void onFlow();
    sitting::ContentIslandGuard &ensureGuard();
    QWidget *buildRunner(const MidtermRunnerSlots &runnerSlots);
    void exit(bool finished);

    MidtermSittingInputs inputs_;
    std::unique_ptr<MidtermFlowController> flow_;
    std::unique_ptr<sitting::ContentIslandGuard> guard_;
    int guardsMade_ = 0;
    bool refreshed_ = false;
    bool exited_ = false;
    QStackedLayout *pages_;
    QWidget *refreshing_;
    MidtermFlow *flowHost_ = nullptr;
    QMetaObject::Connection flowListener_;
    QMetaObject::Connection guardListener_;
    LifeGuard life_;
};

} // namespace quorlan
