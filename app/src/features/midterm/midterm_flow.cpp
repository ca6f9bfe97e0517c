/*
 * Keeps one page widget on screen that matches the controller's view. Control runs in a loop: a
 * page's button calls the controller, the controller emits changed, and onChanged either refreshes
 * the page in place or swaps it for one from buildPage. The constructor already builds a page, but
 * the server is asked and the computer kept awake only from the first show event on. page_,
 * pageKey_ and running_ describe the same page and have to change together.
 */
#include "features/midterm/midterm_flow.h"

#include "core/async/detached.h"
#include "core/native_bridge/native_bridge.h"
#include "exam/engine/midterm/midterm_engine.h"
#include "features/midterm/midterm_code_screen.h"
#include "features/midterm/midterm_flow_controller.h"
#include "features/midterm/midterm_flow_running.h"
#include "features/midterm/midterm_precheck_screen.h"
#include "features/midterm/midterm_rules_screen.h"
#include "features/midterm/midterm_status_done.h"
#include "features/midterm/midterm_status_error.h"
#include "features/midterm/midterm_status_moved.h"
#include "features/midterm/midterm_status_style.h"
#include "features/midterm/midterm_status_terminated.h"
#include "features/midterm/midterm_status_waiting.h"

#include <QDebug>
#include <QVBoxLayout>

namespace quorlan {

namespace {

// A failure of an action no page waits for: prepare reports its own
// failures through the view, so this only logs.
void logFailure(std::exception_ptr failure) {
    try {
        // Rethrowing is how the type behind an exception_ptr is found; both handlers end here, so
        // nothing escapes into the detached task's caller.
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        qWarning() << "midterm flow:" << error.what();
    } catch (...) {
        qWarning() << "midterm flow: unknown failure";
    }
}

} // namespace

MidtermFlow::MidtermFlow(MidtermFlowController &controller, NativeBridge &native,
                         TimerScheduler &timers, MidtermFlowActions actions, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , native_(native)
    , timers_(timers)
    , actions_(std::move(actions)) {
    setObjectName(QStringLiteral("midterm.flow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    listener_ =
        connect(&controller_, &MidtermFlowController::changed, this, [this] { onChanged(); });
    // Builds the first page at once. started_ is still false, so this pass leaves the keep-awake
    // state alone.
    onChanged();
}

MidtermFlow::~MidtermFlow() {
    // Cut by hand because QObject drops its connections only in the base destructor, when the
    // members that onChanged uses are already destroyed.
    disconnect(listener_);
    setAwake(false);
}

void MidtermFlow::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again, but the start below must happen
    // once.
    if (started_)
        return;
    // Set before prepare() is called: a QCoro task runs straight away up to its first suspension,
    // so its first notification re-enters onChanged from inside this function.
    started_ = true;
    syncAwake();
    if (!controller_.engine().prepareReply() && !controller_.isDisposed())
        startDetached(controller_.prepare(), logFailure);
}

void MidtermFlow::onChanged() {
    if (started_)
        syncAwake();
    const MidtermView view = controller_.view();
    const std::string_view key = midtermViewKey(view);
    // page_ is a QPointer and turns null if the page is deleted elsewhere; a null page or an empty
    // key leads to a fresh build even when the view is unchanged.
    if (page_ && !pageKey_.empty() && key == pageKey_) {
        updatePage(view);
        return;
    }
    if (page_) {
        // The old page may be inside its own button's handler: it goes on
        // the next turn, out of sight and out of the layout at once.
        layout()->removeWidget(page_);
        page_->hide();
        page_->deleteLater();
    }
    // running_ is a plain pointer into the old page, so it is cleared before that page is deleted;
    // buildPage sets it again only for the running view.
    running_ = nullptr;
    page_ = buildPage(view);
    page_->setObjectName(QStringLiteral("midterm.page.") + QString::fromUtf8(key));
    // Only a view of the text is stored, so midtermViewKey must return characters that outlive the
    // page.
    pageKey_ = key;
    layout()->addWidget(page_);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    page_->show();
}

void MidtermFlow::rebuildPage() {
    // No view's key equals the empty one, so onChanged takes the replacing branch even within the
    // same view.
    pageKey_ = {};
    onChanged();
}

void MidtermFlow::syncAwake() {
    // exited_ overrides the controller, which can still report an unfinished attempt after the
    // student has left.
    setAwake(!exited_ && controller_.needsAwake());
}

void MidtermFlow::setAwake(bool on) {
    if (on == awake_)
        return;
    // Records what was asked for, not whether the native call worked: after a failed
    // keepAwake(true), another setAwake(true) returns early, and the next native call comes when
    // the wish flips.
    awake_ = on;
    try {
        native_.keepAwake(on);
    } catch (...) {
        // Staying awake is a comfort, never a reason to stop the sitting.
    }
}

void MidtermFlow::exit() {
    controller_.releaseLock();
    // Set before setAwake(false), so that a later change passing through syncAwake cannot switch
    // keep-awake on again.
    exited_ = true;
    setAwake(false);
    if (actions_.exit)
        actions_.exit();
}

std::optional<QString> MidtermFlow::waitingNote(MidtermView view) const {
    // Offline waiting carries the note whatever the connection; handing in carries it only while
    // the engine is offline, so it comes and goes with the connection.
    const bool offline = view == MidtermView::offlineWaiting ||
                         (view == MidtermView::submitting && !controller_.engine().isOnline());
    if (offline)
        return midterm_status_text::kWaitingNote;
    return std::nullopt;
}

QWidget *MidtermFlow::buildPage(MidtermView view) {
    namespace text = midterm_status_text;
    MidtermFlowController &flow = controller_;
    const auto leave = [this] { exit(); };
    switch (view) {
    case MidtermView::opening:
        return new MidtermWaitingScreen(text::kOpening);
    case MidtermView::openFailed:
        // Retrying notifies before the request is awaited, so this page is replaced by the opening
        // page while its own button handler is still running; onChanged's deferred delete allows
        // for that.
        return new MidtermErrorScreen(text::kOpenFailedTitle, text::kOpenFailedBody, leave,
                                      [&flow] { startDetached(flow.prepare(), logFailure); });
    case MidtermView::notOpen:
        return new MidtermErrorScreen(text::kNotOpenTitle, text::kNotOpenBody, leave);
    case MidtermView::rules: {
        const auto &reply = flow.engine().prepareReply();
        return new MidtermRulesScreen(reply ? reply->rules : MidtermRules{},
                                      reply && reply->requiresCode,
                                      [&flow] { flow.proceedFromRules(); });
    }
    case MidtermView::code:
        // The task goes to the screen instead of being detached, so a wrong code or a failed
        // request surfaces where the code was typed.
        return new MidtermCodeScreen(
            [&flow](QString code) { return flow.submitCode(code.toStdString()); },
            [&flow] { flow.backToRules(); });
    case MidtermView::precheck:
    case MidtermView::resumePrecheck: {
        // Both pre-checks use one screen with different actions. A first start locks and opens,
        // and its back button returns to the rules; a resume relocks, and its back button leaves
        // the flow.
        const bool resume = view == MidtermView::resumePrecheck;
        PrecheckScreenInputs inputs{
            .bridge = native_,
            .timers = timers_,
            .copy = PrecheckCopy::midterm(),
            .resume = resume,
            .lock = resume
                        ? PrecheckScreenInputs::LockAction([&flow] { return flow.relock(); })
                        : PrecheckScreenInputs::LockAction([&flow] { return flow.lockAndOpen(); }),
            .back = resume ? std::function<void()>(leave)
                           : std::function<void()>([&flow] { flow.backFromPrecheck(); }),
            .strict = true,
            .pollInterval = std::chrono::milliseconds{2000},
        };
        return new MidtermPrecheckScreen(std::move(inputs));
    }
    case MidtermView::running: {
        // Without a builder the runner is null, which MidtermRunningView accepts. The runner is
        // handed shared ownership of the engine.
        QWidget *runner = actions_.buildRunner
                              ? actions_.buildRunner(MidtermRunnerSlots{flow.sharedEngine()})
                              : nullptr;
        running_ = new MidtermRunningView(flow, runner);
        return running_;
    }
    case MidtermView::transition:
    case MidtermView::offlineWaiting:
        return new MidtermWaitingScreen(
            QString::fromStdString(flow.subjectLabel()),
            text::kContinuingTo + QString::number(flow.nextModuleNumber()), waitingNote(view));
    case MidtermView::submitting:
        return new MidtermWaitingScreen(text::kHandingIn, std::nullopt, waitingNote(view));
    case MidtermView::terminated:
        return new MidtermTerminatedScreen([&flow] { flow.seeResult(); });
    case MidtermView::done: {
        // The sitting can be done before its result is there. The second argument is true only
        // when the result is missing and the engine is offline; updatePage applies the same rule
        // when the result arrives later.
        const MidtermEngine &engine = flow.engine();
        const auto &result = engine.result().value();
        return new MidtermDoneScreen(result, !result && !engine.isOnline(), leave, [this] {
            controller_.releaseLock();
            exited_ = true;
            setAwake(false);
            if (actions_.openReport)
                actions_.openReport();
        });
    }
    case MidtermView::sessionMoved:
        return new MidtermSessionMovedScreen(leave);
    case MidtermView::updateRequired:
        return new MidtermUpdateRequiredScreen(leave, actions_.updateNow,
                                               actions_.downloadInstaller);
    }
    // Reached only by a value outside the enum; onChanged uses the returned page without a null
    // check.
    return new QWidget();
}

// Handles the views whose content can change under an unchanged key; the others ignore the
// notification.
void MidtermFlow::updatePage(MidtermView view) {
    switch (view) {
    case MidtermView::running:
        if (running_)
            running_->refresh();
        return;
    case MidtermView::transition:
    case MidtermView::offlineWaiting:
        // Going from transition to offlineWaiting lands here because they share a key, so the note
        // is added or removed without a new page. A page of another class gives null and is
        // skipped.
        if (auto *waiting = qobject_cast<MidtermWaitingScreen *>(page_.data()))
            waiting->setTexts(QString::fromStdString(controller_.subjectLabel()),
                              midterm_status_text::kContinuingTo +
                                  QString::number(controller_.nextModuleNumber()),
                              waitingNote(view));
        return;
    case MidtermView::submitting:
        if (auto *waiting = qobject_cast<MidtermWaitingScreen *>(page_.data()))
            waiting->setTexts(midterm_status_text::kHandingIn, std::nullopt, waitingNote(view));
        return;
    case MidtermView::done:
        if (auto *done = qobject_cast<MidtermDoneScreen *>(page_.data())) {
            const MidtermEngine &engine = controller_.engine();
            const auto &result = engine.result().value();
            done->setResult(result, !result && !engine.isOnline());
        }
        return;
    default:
        return;
    }
}

} // namespace quorlan
