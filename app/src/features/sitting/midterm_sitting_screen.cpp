/*
 * Carries a midterm from a waiting page through its flow to one exit. The constructor starts
 * refreshSession(), whose end, good or bad, brings up the flow host through showFlow(). From then
 * on the host calls back into this screen to build the runner, leave or update, while the flow's
 * change signal makes the island guard in time for the exam. The destructor takes all this down in
 * a fixed order, because the host works on the flow.
 */
#include "features/sitting/midterm_sitting_screen.h"

#include "core/async/detached.h"
#include "core/auth/auth_controller.h"
#include "core/http/product_domain.h"
#include "exam/engine/midterm/midterm_engine.h"
#include "exam/launch/island_guard.h"
#include "exam/launch/sitting_message_screen.h"
#include "exam/runner/more_menu_panel.h"
#include "exam/runner/question_navigator.h"
#include "exam/runner/runner_screen.h"
#include "features/midterm/midterm_flow.h"
#include "features/midterm/midterm_flow_controller.h"
#include "features/midterm/midterm_status_waiting.h"
#include "features/sitting/midterm_sitting_frame.h"
#include "features/update/update_controller.h"

#include <QStackedLayout>
#include <stdexcept>

namespace quorlan {

namespace {

const QString kIslandUnavailableTitle = QStringLiteral("Questions can’t be shown on this computer");

// The domain goes in with its length, so no terminating null is relied on.
QString islandUnavailableBody() {
    return QStringLiteral("Quorlan shows questions with Qt WebEngine, and it isn’t available "
                          "here. Your answers are saved on this computer. Install Quorlan again "
                          "from ") +
           QString::fromUtf8(kProductDomain.data(), static_cast<qsizetype>(kProductDomain.size())) +
           QStringLiteral(", then open this test again.");
}

// Rethrowing is the one way to look inside an exception_ptr. The pointer must not be null, which
// refreshSession() checks before it calls.
QString describe(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

} // namespace

MidtermSittingScreen::MidtermSittingScreen(MidtermSittingInputs inputs, QWidget *parent)
    : QWidget(parent)
    , inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("sitting.midterm"));
    flow_ = std::make_unique<MidtermFlowController>(inputs_.engine, inputs_.timers);
    flowListener_ =
        connect(flow_.get(), &MidtermFlowController::changed, this, [this] { onFlow(); });

    pages_ = new QStackedLayout(this);
    pages_->setContentsMargins(0, 0, 0, 0);
    refreshing_ = new MidtermWaitingScreen(QStringLiteral("Opening your midterm…"));
    refreshing_->setObjectName(QStringLiteral("sitting.refreshing"));
    pages_->addWidget(refreshing_);
    // Comes last because the task runs at once up to its first real wait: with nothing to wait
    // for, showFlow() runs inside this constructor and needs `pages_` and `refreshing_`.
    refreshSession();
}

MidtermSittingScreen::~MidtermSittingScreen() {
    // Both listeners go first, so nothing signalled during the teardown can make a new guard or
    // rebuild a page of the deleted host.
    disconnect(flowListener_);
    disconnect(guardListener_);
    // The flow's host lets the computer sleep again as it goes.
    delete flowHost_;
    flowHost_ = nullptr;
    flow_->dispose();
    if (guard_) {
        // The host lives on in its own disposal after the guard is gone.
        startDetached(guard_->dispose(), [](std::exception_ptr) {});
        guard_.reset();
    }
    if (inputs_.onDisposed)
        inputs_.onDisposed();
}

QCoro::Task<> MidtermSittingScreen::refreshSession() {
    // Taken before the wait, so that it can tell afterwards whether the screen still exists.
    auto alive = life_.token();
    std::exception_ptr failure;
    try {
        auto refreshing = inputs_.auth.refreshIfExpiringSoon();
        co_await std::move(refreshing);
    } catch (...) {
        failure = std::current_exception();
    }
    // The screen may go during the wait; from there on no member may be touched, not even the log
    // callback.
    if (!alive)
        co_return;
    // A failed refresh is logged and no more: the flow opens all the same.
    if (failure && inputs_.log)
        inputs_.log(QStringLiteral("auth"),
                    QStringLiteral("refresh before the midterm failed: ") + describe(failure));
    refreshed_ = true;
    showFlow();
}

void MidtermSittingScreen::showFlow() {
    MidtermFlowActions actions;
    // These callbacks hold a bare `this`. The destructor deletes the host that keeps them before
    // the members they use go.
    actions.buildRunner = [this](const MidtermRunnerSlots &runnerSlots) { return buildRunner(runnerSlots); };
    actions.exit = [this] { exit(false); };
    actions.openReport = [this] { exit(true); };
    actions.updateNow = [this](MidtermUpdateRequiredScreen::ProgressCallback onProgress) {
        return updateNow(std::move(onProgress));
    };
    actions.downloadInstaller = inputs_.openInstaller;
    flowHost_ = new MidtermFlow(*flow_, inputs_.native, inputs_.timers, std::move(actions));
    pages_->addWidget(flowHost_);
    pages_->setCurrentWidget(flowHost_);
    refreshing_->deleteLater();
    refreshing_ = nullptr;
}

void MidtermSittingScreen::onFlow() {
    if (guard_)
        return;
    const MidtermView view = flow_->view();
    if (view == MidtermView::running || view == MidtermView::transition)
        ensureGuard();
}

// Both onFlow() and buildRunner() come through here; whichever is first makes the guard, and the
// other gets the same one.
sitting::ContentIslandGuard &MidtermSittingScreen::ensureGuard() {
    if (guard_)
        return *guard_;
    guard_ = std::make_unique<sitting::ContentIslandGuard>(inputs_.diagnostics,
                                                           inputs_.makeIslandHost, inputs_.timers);
    ++guardsMade_;
    guard_->start();
    // Rebuilding makes the flow call buildRunner() again, which reads the new value. In a
    // transition no rebuild is needed, since the runner is still to be built.
    guardListener_ = connect(&guard_->unavailable(), &ValueNotifierBase::changed, this, [this] {
        if (flowHost_ && flow_->view() == MidtermView::running)
            flowHost_->rebuildPage();
    });
    return *guard_;
}

QWidget *MidtermSittingScreen::buildRunner(const MidtermRunnerSlots &runnerSlots) {
    sitting::ContentIslandGuard &guard = ensureGuard();
    // Stays null while the island works; otherwise the runner gets this page to show in place of
    // questions.
    QWidget *blocking = nullptr;
    if (guard.unavailable().value()) {
        sitting::SittingMessage message{
            .title = kIslandUnavailableTitle,
            .body = islandUnavailableBody(),
            .icon = &sitting::lucide::kTriangleAlert,
            .primaryLabel = QStringLiteral("Back to Home"),
            .onPrimary = [this] { exit(false); },
            .key = QStringLiteral("sitting.islandUnavailable"),
        };
        blocking = new sitting::RunnerMessageScreen(message);
        blocking->setObjectName(message.key);
    }
    sitting::ExamRunnerScreen::Options options;
    options.makeLink = inputs_.makeLink;
    options.battery = runnerSlots.engine->battery().value();
    options.blockingScreen = blocking;
    options.log = inputs_.log;
    auto *runner =
        new sitting::ExamRunnerScreen(*runnerSlots.engine, guard.host(), inputs_.timers, options);
    // Attempt 42 gives "sitting.runner.42".
    runner->setObjectName(QStringLiteral("sitting.runner.") +
                          QString::number(runnerSlots.engine->attemptId()));
    return new MidtermSittingFrame(*runnerSlots.engine, runner);
}

// The flag is set before the lock is released and onExit runs, so a call that comes back in from
// either returns at once.
void MidtermSittingScreen::exit(bool finished) {
    if (exited_)
        return;
    exited_ = true;
    flow_->releaseLock();
    if (inputs_.onExit)
        inputs_.onExit(finished);
}

QCoro::Task<>
MidtermSittingScreen::updateNow(MidtermUpdateRequiredScreen::ProgressCallback onProgress) {
    auto alive = life_.token();
    // Held as a local reference because the updater outlives the screen, and the code after the
    // wait must work without the screen.
    UpdateController &updates = inputs_.updates;
    const QMetaObject::Connection progress =
        connect(&updates, &UpdateController::changed, this,
                [&updates, onProgress] { onProgress(updates.progress()); });
    std::exception_ptr failure;
    try {
        auto checking = updates.checkForUpdates();
        co_await std::move(checking);
    } catch (...) {
        failure = std::current_exception();
    }
    // The handle lives in the coroutine, so this needs no screen. It comes before any throw, so no
    // progress is reported after a failure.
    disconnect(progress);
    if (failure)
        std::rethrow_exception(failure);
    // A failed download has its own words and is told first; any phase left other than ready then
    // means there was nothing newer.
    if (updates.phase() == UpdatePhase::failed)
        throw std::runtime_error(updates.error().value_or(UpdateController::kDownloadFailed));
    if (updates.phase() != UpdatePhase::ready)
        throw std::runtime_error(kNoNewerVersion);
    // The lock is the screen's to release, so that needs it alive; the restart goes ahead either
    // way.
    if (alive)
        flow_->releaseLock();
    updates.restartToUpdate();
}

} // namespace quorlan
