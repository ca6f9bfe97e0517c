/*
 * Shows a practice sitting by choosing one page at a time from the engine's state. Signals from
 * the engine, its lock, its problem and the island end in rebuild(), which picks a message, a
 * precheck or the runner, then adds the banner and the island cover, and places them. `pageKey_`
 * names what is up, so a rebuild that picks the same page leaves it alone. A refused lock sets
 * `precheck_`, and lockAndContinue() clears it once the lock is held. Ways out meet in exit(),
 * which acts once.
 */
#include "features/sitting/pastpaper_sitting_screen.h"

#include "core/async/detached.h"
#include "core/async/failure.h"
#include "core/async/outcome.h"
#include "core/http/product_domain.h"
#include "core/native_bridge/native_bridge.h"
#include "exam/engine/pastpaper/pastpaper_engine.h"
#include "exam/launch/battery_poller.h"
#include "exam/launch/island_guard.h"
#include "exam/launch/lockdown_window_controls.h"
#include "exam/launch/problem_banner.h"
#include "exam/launch/sitting_message_screen.h"
#include "exam/runner/fullscreen_warning.h"
#include "exam/runner/more_menu_panel.h"
#include "exam/runner/question_navigator.h"
#include "exam/runner/runner_screen.h"
#include "exam/runner/runner_status_screen.h"
#include "exam/tools/tool_overlays.h"
#include "features/midterm/midterm_precheck_screen.h"
#include "features/sitting/sitting_texts.h"

#include <QResizeEvent>

namespace quorlan {

using sitting::RunnerMessageScreen;
using sitting::SittingMessage;

namespace {

QString textOf(std::exception_ptr failure) {
    return QString::fromStdString(describeFailure(failure));
}

// Tells runSaveAndExit() whether a module is open to save; in other phases it leaves at once.
bool onModule(ExamPhase phase) {
    return phase == ExamPhase::running || phase == ExamPhase::review;
}

} // namespace

PastpaperSittingScreen::PastpaperSittingScreen(Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , inputs_(std::move(inputs))
    , engine_(*inputs_.engine) {
    setObjectName(QStringLiteral("sitting.pastpaper"));
    // A QWidget subclass paints no style sheet background without this attribute. The dot in the
    // object name is escaped below, since a bare one would start a class selector.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#sitting\\.pastpaper { background: white; }"));

    // Made once for the whole sitting, so a replaced runner takes over the same island host.
    island_ = std::make_unique<sitting::ContentIslandGuard>(*inputs_.diagnostics,
                                                            inputs_.islandHosts, *inputs_.timers);
    island_->start();
    battery_ = std::make_unique<sitting::BatteryPoller>(*inputs_.native, *inputs_.timers,
                                                        inputs_.batteryInterval);
    window_ = std::make_unique<sitting::LockdownWindowControls>(
        engine_, [this](std::exception_ptr failure) { onLockRefused(failure); });
    setKeepAwake(true);

    connect(&engine_, &ExamSession::changed, this, &PastpaperSittingScreen::onEngine);
    // The lock signals on its own, and its state alone can decide between the runner and the
    // locking page.
    connect(&engine_.lockdown(), &LockdownController::changed, this,
            &PastpaperSittingScreen::onEngine);
    connect(&engine_.problem(), &ValueNotifierBase::changed, this, [this] {
        // The number becomes part of the load failure's page key: after a failed retry
        // "sitting.loadFailed.1" turns into "sitting.loadFailed.2", so the page is made anew with
        // the new message instead of being kept.
        ++problemGeneration_;
        rebuild();
    });
    connect(&island_->unavailable(), &ValueNotifierBase::changed, this,
            &PastpaperSittingScreen::rebuild);
    // With no runner yet the reading is not lost: showRunner() hands the current status to the one
    // it makes.
    connect(&battery_->status(), &ValueNotifierBase::changed, this, [this] {
        if (runner_)
            runner_->setBattery(battery_->status().value());
    });
    // Goes before the first rebuild because a refused lock sets `precheck_`, which rebuild()
    // reads.
    maybeRelock();
    rebuild();
}

PastpaperSittingScreen::~PastpaperSittingScreen() {
    // Set first, so a signal or queued rebuild that still arrives during the teardown returns at
    // once.
    disposed_ = true;
    // The pages read the engine, the island and the window controls: they
    // go before any of those is let go.
    delete runner_.data();
    delete page_.data();
    delete banner_.data();
    delete unavailablePage_.data();

    disconnect(&engine_, nullptr, this, nullptr);
    // The engine may have been disposed by its owner already; its lock and problem are then left
    // alone.
    if (!engine_.isDisposed()) {
        disconnect(&engine_.lockdown(), nullptr, this, nullptr);
        disconnect(&engine_.problem(), nullptr, this, nullptr);
        engine_.releaseLockdown();
    }
    window_->dispose();
    disconnect(&island_->unavailable(), nullptr, this, nullptr);
    startDetached(island_->dispose(), [](std::exception_ptr) {});
    battery_->dispose();
    setKeepAwake(false);
    if (inputs_.onDisposed)
        inputs_.onDisposed();
}

namespace {

// A page may be taken away from inside its own button's handler: it goes on
// a later turn, hidden at once.
template <class W> void retire(QPointer<W> &widget) {
    if (!widget)
        return;
    // Clearing the pointer at once lets the caller put a new widget in its place in this same
    // turn, while the old one waits for deletion.
    widget->hide();
    widget->deleteLater();
    widget.clear();
}

} // namespace

sitting::ExamRunnerScreen *PastpaperSittingScreen::runner() const {
    return runner_.data();
}

void PastpaperSittingScreen::logLine(const QString &category, const QString &text) const {
    if (inputs_.log)
        inputs_.log(category, text);
}

// A failure is logged and goes no further: the sitting can run without it, and the destructor
// calls this too, where an escaping exception would end the program.
void PastpaperSittingScreen::setKeepAwake(bool on) {
    try {
        inputs_.native->keepAwake(on);
    } catch (...) {
        logLine(QStringLiteral("power"), QStringLiteral("keep awake ") +
                                             (on ? QStringLiteral("on") : QStringLiteral("off")) +
                                             QStringLiteral(" failed: ") +
                                             textOf(std::current_exception()));
    }
}

// --- Following the engine ---------------------------------------------------------------------

void PastpaperSittingScreen::onEngine() {
    if (disposed_)
        return;
    maybeRelock();
    rebuild();
}

void PastpaperSittingScreen::maybeRelock() {
    if (exited_ || disposed_)
        return;
    // While the precheck is up, the lock is taken by the student's own step in lockAndContinue(),
    // not by each engine change. Once the exam is submitting or done there is nothing left to lock
    // for, so the precheck goes.
    if (precheck_) {
        const ExamPhase phase = engine_.phase();
        if (phase == ExamPhase::done || phase == ExamPhase::submitting)
            precheck_.reset();
        return;
    }
    const LockdownController &lock = engine_.lockdown();
    // A lost lock is not taken again here; rebuild() keeps showing the runner for it.
    if (!inputs_.lockdown || !engine_.wantsLockdown() || lock.locked() || lock.lockLost())
        return;
    try {
        engine_.ensureLockdown();
    } catch (...) {
        // A refusal turns into the resume precheck, which the rebuild that follows in both callers
        // shows.
        precheck_ = SittingPrecheck::resume;
        logLine(QStringLiteral("lockdown"),
                QStringLiteral("lock refused on reopen: ") + textOf(std::current_exception()));
    }
}

void PastpaperSittingScreen::onLockRefused(std::exception_ptr failure) {
    logLine(QStringLiteral("lockdown"), QStringLiteral("lock refused: ") + textOf(failure));
    if (disposed_ || exited_)
        return;
    // At the welcome phase the exam has not begun, so lockAndContinue() must also start it; in a
    // later phase, taking the lock is enough.
    precheck_ =
        engine_.phase() == ExamPhase::welcome ? SittingPrecheck::start : SittingPrecheck::resume;
    // Not inside the runner's own call, which is still on the stack.
    QMetaObject::invokeMethod(this, &PastpaperSittingScreen::rebuild, Qt::QueuedConnection);
}

QCoro::Task<> PastpaperSittingScreen::lockAndContinue() {
    QPointer<PastpaperSittingScreen> self(this);
    // If the lock is refused again, this throws to the precheck page that asked. `precheck_` is
    // still set then, so that page stays up; a failed start below ends the same way.
    engine_.ensureLockdown();
    // The phase is checked again because the engine may have moved on while the precheck was
    // showing.
    if (precheck_ == SittingPrecheck::start && engine_.phase() == ExamPhase::welcome) {
        auto starting = engine_.start();
        co_await std::move(starting);
        // `self` is tested first, since `disposed_` can be read only while the screen exists.
        if (!self || disposed_)
            co_return;
    }
    precheck_.reset();
    rebuild();
}

// --- Leaving ------------------------------------------------------------------------------------

void PastpaperSittingScreen::exit(bool finished) {
    if (exited_)
        return;
    // Must be set before the release: a lock change runs maybeRelock(), which could otherwise take
    // the lock straight back.
    exited_ = true;
    if (!engine_.isDisposed())
        engine_.releaseLockdown();
    if (inputs_.onExit)
        inputs_.onExit(finished);
}

void PastpaperSittingScreen::onRunnerExit(const sitting::RunnerExit &exit) {
    // Just a submitted exam counts as finished; the runner's other reasons leave without asking
    // for the result.
    this->exit(exit.reason == ExamDoneReason::submitted);
}

void PastpaperSittingScreen::saveAndExit() {
    startDetached(runSaveAndExit(), [](std::exception_ptr) {});
}

QCoro::Task<> PastpaperSittingScreen::runSaveAndExit() {
    // `saving_` is not reset once set, so a second press during the save does nothing.
    if (exited_ || saving_)
        co_return;
    QPointer<PastpaperSittingScreen> self(this);
    if (onModule(engine_.phase())) {
        saving_ = true;
        // Swaps the runner for the saving page before the wait begins.
        rebuild();
        auto saving = engine_.saveAndExit();
        // A save that fails still leaves: the answers are on this computer.
        const auto saved = co_await awaitOutcome(std::move(saving));
        (void)saved;
        if (!self || disposed_)
            co_return;
    }
    exit(false);
}

// --- Pages --------------------------------------------------------------------------------------

void PastpaperSittingScreen::rebuild() {
    if (disposed_)
        return;
    const auto &problem = engine_.problem().value();
    const ExamPhase phase = engine_.phase();
    // An id of 0 means the engine has no attempt yet, so neither the runner nor a precheck can be
    // shown.
    const bool attemptKnown = engine_.attemptId() != 0;
    const LockdownController &lock = engine_.lockdown();
    const bool wantsLock = inputs_.lockdown && engine_.wantsLockdown();

    // The order of the branches is the order of rank: a load failure, then a save under way, then
    // a precheck, then the runner. With attempt 0 and no problem the last branch shows
    // "sitting.loading"; with attempt 57 that wants a lock it does not hold, and no precheck, it
    // shows "sitting.locking".
    if (phase == ExamPhase::loading && problem) {
        showPage(QStringLiteral("sitting.loadFailed.%1").arg(problemGeneration_),
                 [this] { return makeLoadProblemPage(); });
    } else if (saving_) {
        showPage(QStringLiteral("sitting.saving"), [] {
            return sitting::makeLoadingScreen(QString::fromUtf8(sittingtexts::kSaving),
                                              QStringLiteral("sitting.saving"));
        });
    } else if (attemptKnown && precheck_) {
        showPage(*precheck_ == SittingPrecheck::start ? QStringLiteral("sitting.precheck.start")
                                                      : QStringLiteral("sitting.precheck.resume"),
                 [this, which = *precheck_] { return makePrecheckPage(which); });
    } else if (attemptKnown && (!wantsLock || lock.locked() || lock.lockLost())) {
        // Reached with no lock wanted, with the lock held, and also after a lost lock, so losing
        // it does not take the questions page away.
        showRunner();
    } else {
        const QString key =
            attemptKnown ? QStringLiteral("sitting.locking") : QStringLiteral("sitting.loading");
        showPage(key, [key] {
            return sitting::makeLoadingScreen(QString::fromUtf8(sittingtexts::kLoading), key);
        });
    }
    // These read `pageKey_`, so they follow the page choice; placing comes last to size whatever
    // was just made.
    updateBanner();
    updateIslandUnavailable();
    placeChildren();
}

void PastpaperSittingScreen::showPage(const QString &key, const std::function<QWidget *()> &make) {
    // The same page stays, with its focus.
    if (key == pageKey_)
        return;
    pageKey_ = key;
    retire(page_);
    page_ = make();
    page_->setParent(this);
    if (page_->objectName().isEmpty())
        page_->setObjectName(key);
    // Hidden, not deleted, so that showRunner() can bring back the same runner.
    if (runner_)
        runner_->hide();
    page_->show();
    page_->setFocus();
}

void PastpaperSittingScreen::showRunner() {
    const auto &problem = engine_.problem().value();
    const bool updateRequired = problem && problem->kind == EngineProblemKind::updateRequired;
    // The runner is told of a required update only when it is made, so a change of that flag needs
    // a new one.
    if (runner_ && runnerUpdateRequired_ != updateRequired)
        // Not later: two runners must never drive the one island.
        delete runner_.data();
    // Also true right after the delete above, because a QPointer turns null when its object goes.
    if (!runner_) {
        runnerUpdateRequired_ = updateRequired;
        QPointer<PastpaperSittingScreen> self(this);
        sitting::ExamRunnerScreen::Options options{
            .makeLink = {},
            .makeOverlays = sitting::makeToolOverlays,
            .islandHostFactory = inputs_.islandHosts,
            .onExit =
                [self](const sitting::RunnerExit &exit) {
                    if (self)
                        self->onRunnerExit(exit);
                },
            .battery = battery_->status().value(),
            .windowControls = inputs_.lockdown ? window_.get() : nullptr,
            .updateRequired = updateRequired,
            .blockingScreen = nullptr,
            .log = inputs_.log,
        };
        runner_ = new sitting::ExamRunnerScreen(engine_, island_->host(), *inputs_.timers,
                                                std::move(options), this);
        // The key may still say "runner" from the one just replaced. Without clearing it, the
        // check below would return early and the new runner would get neither show() nor focus.
        pageKey_.clear();
    }
    if (pageKey_ == QLatin1String("runner"))
        return;
    pageKey_ = QStringLiteral("runner");
    retire(page_);
    runner_->show();
    runner_->setFocus();
}

// Needs a problem to be set; rebuild() checks that before it asks for this page.
QWidget *PastpaperSittingScreen::makeLoadProblemPage() {
    const auto &problem = engine_.problem().value();
    SittingMessage message;
    message.key = QStringLiteral("sitting.loadFailed");
    message.title = sittingtexts::loadProblemTitle(problem->kind);
    message.body = QString::fromStdString(problem->message);
    message.icon = problem->kind == EngineProblemKind::loadFailed
                       ? &sitting::lucide::kCloudOff
                       : &sitting::lucide::kTriangleAlert;
    QPointer<PastpaperSittingScreen> self(this);
    // Without a retry the way home is the one button. The retry's own result is dropped, as the
    // page follows the engine's phase and problem.
    if (problem->retryable) {
        message.primaryLabel = QString::fromUtf8(sittingtexts::kTryAgain);
        message.onPrimary = [self] {
            if (self)
                startDetached(self->inputs_.engine->retryOpen(), [](std::exception_ptr) {});
        };
    }
    message.secondaryLabel = QString::fromUtf8(sittingtexts::kBackToHome);
    message.onSecondary = [self] {
        if (self)
            self->exit(false);
    };
    return new RunnerMessageScreen(message);
}

QWidget *PastpaperSittingScreen::makePrecheckPage(SittingPrecheck which) {
    QPointer<PastpaperSittingScreen> self(this);
    return new MidtermPrecheckScreen(PrecheckScreenInputs{
        .bridge = *inputs_.native,
        .timers = *inputs_.timers,
        .copy = PrecheckCopy::practiceTest(),
        .resume = which == SittingPrecheck::resume,
        .lock = [self]() -> QCoro::Task<> {
            if (!self)
                co_return;
            auto continuing = self->lockAndContinue();
            co_await std::move(continuing);
        },
        // Before the start nothing is saved yet; a sitting in progress is.
        .back =
            [self, which] {
                if (!self)
                    return;
                if (which == SittingPrecheck::start)
                    self->exit(false);
                else
                    self->saveAndExit();
            },
        .strict = false,
        .pollInterval = kPrecheckInterval,
    });
}

QWidget *PastpaperSittingScreen::makeIslandUnavailablePage() {
    QPointer<PastpaperSittingScreen> self(this);
    SittingMessage message;
    message.key = QStringLiteral("sitting.islandUnavailable");
    message.title = QString::fromUtf8(sittingtexts::kIslandUnavailableTitle);
    message.body = sittingtexts::islandUnavailableBody(
        QString::fromUtf8(kProductDomain.data(), static_cast<qsizetype>(kProductDomain.size())));
    message.icon = &sitting::lucide::kTriangleAlert;
    message.primaryLabel = QString::fromUtf8(sittingtexts::kBackToHome);
    // Goes through the save, unlike the load failure page, because the island cover lies over a
    // runner whose module may be open.
    message.onPrimary = [self] {
        if (self)
            self->saveAndExit();
    };
    return new RunnerMessageScreen(message);
}

void PastpaperSittingScreen::updateBanner() {
    const auto &problem = engine_.problem().value();
    // Load failures have a page of their own and a required update is passed to the runner, so
    // neither gets a bar. With any page other than the runner up, the bar goes as well.
    const bool wanted = problem && engine_.phase() != ExamPhase::loading &&
                        problem->kind != EngineProblemKind::updateRequired &&
                        pageKey_ == QLatin1String("runner");
    const QString text = wanted ? QString::fromStdString(problem->message) : QString();
    if (!wanted) {
        retire(banner_);
        bannerText_.clear();
        return;
    }
    // A new problem of the same text keeps the bar (and its focus).
    if (banner_ && bannerText_ == text)
        return;
    retire(banner_);
    bannerText_ = text;
    // Stays empty unless sending is stuck and may be tried again.
    sitting::RunnerPressable::TapHandler retry;
    if (problem->kind == EngineProblemKind::sendStuck && problem->retryable) {
        QPointer<PastpaperSittingScreen> self(this);
        retry = [self] {
            if (self)
                startDetached(self->inputs_.engine->retrySending(), [](std::exception_ptr) {});
        };
    }
    banner_ = new sitting::RunnerProblemBanner(text, std::move(retry), this);
    banner_->show();
}

void PastpaperSittingScreen::updateIslandUnavailable() {
    // The cover lies over the runner, which stays in place beneath it and shows again if the
    // island comes back.
    const bool wanted = island_->unavailable().value() && pageKey_ == QLatin1String("runner");
    if (!wanted) {
        retire(unavailablePage_);
        return;
    }
    // An existing cover is kept, so repeated rebuilds do not take the focus again.
    if (unavailablePage_)
        return;
    unavailablePage_ = makeIslandUnavailablePage();
    unavailablePage_->setParent(this);
    unavailablePage_->show();
    unavailablePage_->raise();
    unavailablePage_->setFocus();
}

void PastpaperSittingScreen::placeChildren() {
    QRect area = rect();
    if (banner_) {
        const int height = banner_->heightForWidth(area.width());
        banner_->setGeometry(area.x(), area.y(), area.width(), height);
        // Moving the top edge keeps the bottom one: in an 800 by 600 screen a bar 40 high leaves
        // the runner 560, starting at 40.
        area.setTop(area.top() + height);
    }
    if (runner_)
        runner_->setGeometry(area);
    if (page_)
        page_->setGeometry(rect());
    if (unavailablePage_) {
        unavailablePage_->setGeometry(rect());
        // A banner made after the cover would otherwise lie on top of it.
        unavailablePage_->raise();
    }
}

void PastpaperSittingScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // No layout manages the children, and the banner's height depends on the width, so each resize
    // places them again.
    placeChildren();
}

} // namespace quorlan
