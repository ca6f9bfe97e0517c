/*
 * Holds the exam screen together: it builds the page once, listens to the session engine and the
 * tool state, and pushes both into its child widgets through rebuild, which can run again at any
 * change. Callbacks from the widgets mostly change the engine or the tools, whose signals come
 * back through onSession and onTools. Longer actions are detached coroutines that check a QPointer
 * before they touch the screen after a wait. contentFocused_ and calculatorFocused_ record which
 * embedded page has the keyboard, while saving_, savedOffline_ and exitReported_ steer how the end
 * is shown and reported.
 */
#include "exam/runner/runner_screen.h"

#include "core/async/detached.h"
#include "core/async/failure.h"
#include "core/async/outcome.h"
#include "exam/engine/session/exam_session.h"
#include "exam/runner/check_your_work.h"
#include "exam/runner/exam_header.h"
#include "exam/runner/exam_header_banner.h"
#include "exam/runner/fullscreen_guard.h"
#include "exam/runner/fullscreen_guard_window.h"
#include "exam/runner/fullscreen_warning.h"
#include "exam/runner/more_menu_button.h"
#include "exam/runner/more_menu_items.h"
#include "exam/runner/more_menu_panel.h"
#include "exam/runner/question_navigator.h"
#include "exam/runner/question_navigator_cell.h"
#include "exam/runner/runner_annotation_flow.h"
#include "exam/runner/runner_bridge_link.h"
#include "exam/runner/runner_focus.h"
#include "exam/runner/runner_footer.h"
#include "exam/runner/runner_screen_style.h"
#include "exam/runner/runner_status_content.h"
#include "exam/runner/runner_status_screen.h"
#include "exam/runner/runner_style_color_rule.h"
#include "exam/runner/runner_toast_card.h"
#include "exam/runner/runner_toast_feed.h"
#include "exam/runner/runner_toast_layer.h"
#include "exam/runner/runner_toast_list.h"
#include "exam/runner/runner_tools.h"
#include "exam/runner/runner_welcome_inputs.h"
#include "exam/runner/runner_welcome_screen.h"
#include "island/island_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quorlan::sitting {

// The order of the steps matters. Hooks and contexts refer to members, so the tools, the
// annotation flow and the link are made before the overlays, and the guard before the session and
// tool signals are connected. The engine, the content host and the timers are held by reference
// and must outlive the screen.
ExamRunnerScreen::ExamRunnerScreen(ExamSession &engine, island::IslandHost &contentHost,
                                   TimerScheduler &timers, Options options, QWidget *parent)
    : QWidget(parent)
    , engine_(engine)
    , content_(contentHost)
    , timers_(timers)
    , options_(std::move(options))
    , tools_(new RunnerTools(timers, this))
    , toasts_(new RunnerToasts(timers, this))
    , feed_(new RunnerToastFeed(engine, *toasts_, this))
    , guard_(nullptr) {
    setObjectName(QStringLiteral("runner"));
    setFocusPolicy(Qt::StrongFocus);
    // With this attribute Qt does not clear the background first, so paintEvent has to cover the
    // whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(runnerScreenStyle().font());

    // The flow is made before link_, which its callback needs. The callback therefore looks the
    // member up when it is called and does nothing while there is no link.
    annotations_ = std::make_unique<RunnerAnnotationFlow>(
        engine_, *tools_,
        [this](std::string_view op, std::optional<std::string> selectionId,
               std::optional<std::string> annotationId, std::optional<HighlightColor> colour,
               std::optional<UnderlineStyle> underline) {
            if (link_)
                link_->applyAnnotation(op, std::move(selectionId), std::move(annotationId), colour,
                                       underline);
        });
    // Without a factory of the sitting's own, the real bridge keeps the page
    // in step with the engine.
    if (!options_.makeLink)
        options_.makeLink = bridgeLinkFactory(
            engine_, content_, *tools_, timers,
            [self = QPointer<ExamRunnerScreen>(this)](const std::string &category,
                                                      const std::string &text) {
                if (self)
                    self->logLine(QString::fromStdString(category), QString::fromStdString(text));
            });
    {
        // Each hook goes through a QPointer, so a call that arrives after the screen is destroyed
        // does nothing. The reserve hook has to return a number and gives 0 in that case.
        QPointer<ExamRunnerScreen> self(this);
        link_ = options_.makeLink(RunnerIslandHooks{
            .onKey =
                [self](const QString &name) {
                    if (self)
                        self->onIslandKey(name);
                },
            .onFocus =
                [self](bool inIsland) {
                    if (self)
                        self->contentFocused_ = inIsland;
                },
            .onSelectionCleared =
                [self] {
                    if (self)
                        self->tools_->dismissToolbar();
                },
            .onSelection =
                [self](const island::SelectionMessage &message) {
                    if (self && !self->disposed_)
                        self->annotations_->selectionMade(message);
                },
            .onAnnotationClick =
                [self](const island::AnnotClickMessage &message) {
                    if (self && !self->disposed_)
                        self->annotations_->annotationClicked(message);
                },
            .calculatorReserve = [self] { return self ? self->calculatorReserve() : 0.0; }});
    }
    // Taken now so that the first session change is compared with the module the screen started
    // on. Without it, that change could pass for a new module and close the open tools.
    moduleKey_ = workOutModuleKey();

    // The exam page stays built under the status screens, so the island's
    // view is not made again when the module runs on.
    page_ = new QWidget(this);
    page_->setObjectName(QStringLiteral("runner.page"));
    auto *column = new QVBoxLayout(page_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    topChrome_ = new QWidget(page_);
    topChrome_->setObjectName(QStringLiteral("runner.topChrome"));
    auto *top = new QVBoxLayout(topChrome_);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    moreButton_ = new MoreMenuButton([this] { tools_->toggleMore(); });
    moreButton_->setObjectName(QStringLiteral("runner.moreButton"));
    // The header, like the footer below, starts with empty inputs; the rebuild at the end of the
    // constructor fills them.
    header_ = new ExamHeader(ExamHeader::Inputs{}, moreButton_, topChrome_);
    top->addWidget(header_);
    top->addWidget(new ZuvColorRule(topChrome_));
    lowBattery_ = new LowBatteryBanner(topChrome_);
    top->addWidget(lowBattery_);
    column->addWidget(topChrome_);
    islandBox_ = new QWidget(page_);
    islandBox_->setObjectName(QStringLiteral("runner.island"));
    auto *islandLayout = new QVBoxLayout(islandBox_);
    islandLayout->setContentsMargins(0, 0, 0, 0);
    islandLayout->addWidget(content_.buildView(islandBox_));
    // Only the island has a stretch factor, so it takes the height that the header, the rules and
    // the footer leave, and gives some up when the battery banner shows.
    column->addWidget(islandBox_, 1);
    column->addWidget(new ZuvColorRule(page_));
    footer_ = new ExamFooter(ExamFooter::Inputs{}, page_);
    column->addWidget(footer_);

    toastLayer_ = new RunnerToastLayer(*toasts_, this);
    if (options_.blockingScreen != nullptr) {
        // Taking the widget as a child makes the screen its owner. placeLayers then sizes it,
        // shows it and raises it above the other layers.
        blocking_ = options_.blockingScreen;
        blocking_->setParent(this);
    }
    // The context refers to the annotation flow and the tools, so both must exist by now.
    if (options_.makeOverlays)
        overlays_ = options_.makeOverlays(overlayContext());

    // The guard reads its inputs through a hook, so it judges the state at the moment it asks and
    // not a copy taken here. practiceRunning needs both a pastpaper and the running phase.
    guard_ = new FullscreenGuard(
        timers, *tools_, options_.windowControls,
        [this](const QString &category, const QString &message) { logLine(category, message); },
        FullscreenGuard::Hooks{.inputs =
                                   [this] {
                                       return FullscreenGuardInputs{
                                           .practiceRunning =
                                               engine_.kind() == ExamKind::pastpaper &&
                                               engine_.phase() == ExamPhase::running,
                                           .hasQuestions = !engine_.questions().empty(),
                                           .savingAndExiting = saving_,
                                           .savedOffline = savedOffline_.has_value(),
                                           .updateRequired = options_.updateRequired,
                                           .blockingScreen = !blocking_.isNull()};
                                   },
                               .releaseIslandKeyboard = [this] { releaseIslands(); },
                               .saveAndExit = [this] { saveAndExit(); }},
        this);
    connect(guard_, &FullscreenGuard::changed, this, &ExamRunnerScreen::rebuild);
    if (options_.windowControls != nullptr)
        connect(options_.windowControls, &FullscreenWindowControls::fullScreenChanged, this,
                &ExamRunnerScreen::rebuild);

    // Connected only now because these slots call evaluateGuard and rebuild, which use guard_
    // without a null check.
    connect(&engine_, &ExamSession::changed, this, &ExamRunnerScreen::onSession);
    connect(&engine_.offscreen(), &ValueNotifierBase::changed, this, &ExamRunnerScreen::onSession);
    connect(tools_, &RunnerTools::changed, this, &ExamRunnerScreen::onTools);
    // A filter on the application sees presses and Escape before the child widget they are meant
    // for. The destructor takes it out again.
    qApp->installEventFilter(this);

    // The host is borrowed and may already have been opened elsewhere, so only an idle one is
    // opened here.
    if (content_.state() == island::IslandHostState::idle)
        startDetached(openContent(), [](std::exception_ptr) {});
    feed_->checkRemaining();
    rebuild();
    // Queued, so a session that is already done is looked at from the event loop, after the
    // constructor has returned.
    QMetaObject::invokeMethod(this, &ExamRunnerScreen::checkEnd, Qt::QueuedConnection);
    evaluateGuard();
}

ExamRunnerScreen::~ExamRunnerScreen() {
    // Set first, because disposing the parts below may signal changes, and onSession, onTools and
    // rebuild all return at once when it is set.
    disposed_ = true;
    qApp->removeEventFilter(this);
    guard_->dispose();
    // The overlays hold references to the tools, so they go before the tools are disposed.
    if (overlays_)
        overlays_->dispose();
    tools_->dispose();
    toasts_->dispose();
    // The host belongs to the sitting: only the link goes.
    link_.reset();
}

void ExamRunnerScreen::setBattery(std::optional<BatteryStatus> battery) {
    options_.battery = battery;
    rebuild();
}

FullscreenWarning *ExamRunnerScreen::fullscreenWarning() const {
    return warning_.data();
}

bool ExamRunnerScreen::pageVisible() const {
    // The one test for whether the exam page is in use. The page's visibility, the status screens
    // and the overlays all follow it, so the page and a status screen do not show together.
    return engine_.phase() == ExamPhase::running && !saving_ && !savedOffline_;
}

std::optional<std::int64_t> ExamRunnerScreen::workOutModuleKey() const {
    // No questions gives an empty key, while questions without a module id give 0. The two differ,
    // so the arrival of the first questions counts as a module change even when there is no id.
    if (engine_.questions().empty())
        return std::nullopt;
    return engine_.currentModuleId().value_or(0);
}

double ExamRunnerScreen::calculatorReserve() const {
    // The empty list is tested first, so currentQuestion is not asked for when there is none. A
    // math input question reserves nothing even while the calculator is open.
    if (engine_.questions().empty() || !engine_.hasCalculator() || !tools_->calculatorOpen() ||
        engine_.currentQuestion().isMathInput)
        return 0;
    return tools_->calculatorEnlarged() ? 760 : 500;
}

QPointF ExamRunnerScreen::islandOrigin() const {
    // Before the first layout the boxes have no place yet.
    if (!islandBox_->isVisible() || !testAttribute(Qt::WA_WState_Created))
        return {0, 0};
    return QPointF(islandBox_->mapTo(this, QPoint(0, 0)));
}

// A plain function: its arguments live in the coroutine, so a caller that
// goes away while the page answers leaves nothing dangling.
QCoro::Task<std::optional<QString>> ExamRunnerScreen::selectedText(QPointer<ExamRunnerScreen> self,
                                                                   std::int64_t questionId) {
    if (!self || !self->link_)
        co_return std::nullopt;
    auto asking = self->link_->requestSelection();
    const IslandSelection selection = co_await std::move(asking);
    // The answer may come after the student has moved on. If question 41 was asked about and the
    // page answers for 42, the text belongs to another question and is dropped.
    if (selection.qid != questionId || !selection.text)
        co_return std::nullopt;
    co_return QString::fromStdString(*selection.text);
}

RunnerOverlayContext ExamRunnerScreen::overlayContext() {
    // Every callback below that uses the screen checks this pointer first, so an overlay may call
    // late without harm. The references are not checked: the engine, tools, timers, area and
    // annotations must outlive the overlays.
    QPointer<ExamRunnerScreen> self(this);
    return RunnerOverlayContext{
        .engine = engine_,
        .tools = *tools_,
        .timers = timers_,
        .area = *this,
        .annotations = *annotations_,
        .hostFactory = options_.islandHostFactory,
        .log =
            [self](const QString &category, const QString &message) {
                if (self)
                    self->logLine(category, message);
            },
        .islandOrigin = [self] { return self ? self->islandOrigin() : QPointF(); },
        .directionsTop = [self] { return self ? self->directionsTop_ : 84.0; },
        .toast =
            [self](const QString &text, bool error) {
                if (self)
                    self->toasts_->show(text, error ? ToastTone::error : ToastTone::success);
            },
        .selectionFor = [self](std::int64_t questionId) { return selectedText(self, questionId); },
        // A closing overlay held the keyboard: the runner itself takes it.
        .focusRunner =
            [self] {
                if (self)
                    self->setFocus(Qt::OtherFocusReason);
            },
        .onCalculatorFocus =
            [self](bool inIsland) {
                if (self)
                    self->calculatorFocused_ = inIsland;
            },
        .onCalculatorKey =
            [self](const std::string &name) {
                if (self)
                    self->onCalculatorKey(name);
            }};
}

void ExamRunnerScreen::logLine(const QString &category, const QString &message) const {
    if (options_.log)
        options_.log(category, message);
}

QCoro::Task<> ExamRunnerScreen::openContent() {
    QPointer<ExamRunnerScreen> self(this);
    auto opening = content_.open();
    // A failure comes back as a value here instead of being thrown, so it can be logged. The
    // screen may be gone by then, hence the check of self before the log is touched.
    const auto opened = co_await awaitOutcome(std::move(opening));
    if (self && opened.failure())
        self->logLine(QStringLiteral("island"),
                      QStringLiteral("content island failed to open: ") +
                          QString::fromStdString(describeFailure(opened.failure())));
}

// --- Session --------------------------------------------------------------------------------

void ExamRunnerScreen::onSession() {
    if (disposed_)
        return;
    const auto key = workOutModuleKey();
    // A new module starts with a clean screen: the toast feed is told, and the transient tools and
    // the help are closed. Changes inside one module leave them open.
    if (key != moduleKey_) {
        moduleKey_ = key;
        feed_->moduleChanged();
        tools_->closeTransient();
        tools_->closeHelp();
    }
    // The next module may have no calculator, so one left open from the previous module is closed.
    if (!engine_.hasCalculator() && tools_->calculatorOpen())
        tools_->closeCalculator();
    evaluateGuard();
    // Leaving the running phase closes what floats over the page. The tools are asked only when
    // one of these is open, which avoids a needless round of change handling.
    if (engine_.phase() != ExamPhase::running && (tools_->moreOpen() || tools_->navigatorOpen() ||
                                                  tools_->directionsOpen() || tools_->toolbar()))
        tools_->closeTransient();
    checkEnd();
    rebuild();
}

void ExamRunnerScreen::onTools() {
    if (disposed_)
        return;
    if (tools_->calculatorOpen() && !engine_.hasCalculator()) {
        // Closing tells the listeners again, which comes back here.
        tools_->closeCalculator();
        return;
    }
    // The calculator closed while its page had the keyboard. The flag is cleared and the keyboard
    // taken back, or keys would keep going to a page that is no longer on screen.
    if (!tools_->calculatorOpen() && calculatorFocused_) {
        calculatorFocused_ = false;
        if (overlays_)
            overlays_->releaseCalculatorFocus();
    }
    rebuild();
}

void ExamRunnerScreen::evaluateGuard() {
    if (!disposed_)
        guard_->evaluate();
}

void ExamRunnerScreen::toggleDirections() {
    if (disposed_)
        return;
    // Each opening measures the header again: a banner makes it taller.
    if (!tools_->directionsOpen() && topChrome_->isVisible())
        directionsTop_ = topChrome_->mapTo(this, QPoint(0, topChrome_->height())).y();
    // Toggled after the measurement: the tools' change signal leads through rebuild to the
    // overlays, which read directionsTop_ when they open.
    tools_->toggleDirections();
}

void ExamRunnerScreen::openReport() {
    if (disposed_ || engine_.questions().empty())
        return;
    tools_->dismissToolbar();
    // The menu that offers the entry goes first, so the dialog's backdrop
    // shows the page without it.
    tools_->closeMore();
    // The dialog gets the question's id and its number counted from 1, so index 0 is reported as
    // question 1. Both are taken now, at the moment of opening.
    tools_->openReport(engine_.currentQuestion().id, static_cast<int>(engine_.currentIndex() + 1));
}

void ExamRunnerScreen::checkEnd() {
    // Called after every session change, so the flag keeps a finished session from being reported
    // again each time.
    if (disposed_ || exitReported_)
        return;
    if (engine_.phase() != ExamPhase::done || !engine_.doneReason())
        return;
    const ExamDoneReason reason = *engine_.doneReason();
    // Save and exit reports its own end, with where the attempt was kept.
    if (reason == ExamDoneReason::savedAndExited && (saving_ || savedOffline_))
        return;
    // Set before the report is queued, so session changes that arrive in between do not queue a
    // second one.
    exitReported_ = true;
    // Queued, so the exit callback runs from the event loop and not inside the engine signal that
    // led here. Qt drops the call if the screen is destroyed first, as the screen is its context
    // object.
    QPointer<ExamRunnerScreen> self(this);
    QMetaObject::invokeMethod(
        this, [self, reason] { self->report(RunnerExit{.reason = reason}); }, Qt::QueuedConnection);
}

void ExamRunnerScreen::report(const RunnerExit &exit) {
    if (options_.onExit)
        options_.onExit(exit);
}

// --- Actions --------------------------------------------------------------------------------

void ExamRunnerScreen::startModule() {
    // This and the next two actions only launch their coroutine and return. A second click while
    // one is running is dropped inside it by starting_, submitting_ or saving_.
    startDetached(runStart(), [](std::exception_ptr) {});
}

void ExamRunnerScreen::submitModule() {
    startDetached(runSubmit(), [](std::exception_ptr) {});
}

void ExamRunnerScreen::saveAndExit() {
    startDetached(runSaveAndExit(), [](std::exception_ptr) {});
}

void ExamRunnerScreen::pauseOrResume() {
    startDetached(runPauseOrResume(), [](std::exception_ptr) {});
}

QCoro::Task<> ExamRunnerScreen::runStart() {
    if (starting_)
        co_return;
    QPointer<ExamRunnerScreen> self(this);
    // Set and shown before the first wait, so a click during the wait finds the flag up. It also
    // changes the welcome screen's key, which replaces that screen.
    starting_ = true;
    rebuild();
    FullscreenWindowControls *window = options_.windowControls;
    // Full screen comes first and the engine is started only once it is in place. A refusal ends
    // the attempt here with the engine untouched, and clearing starting_ lets the student try
    // again.
    if (window != nullptr && !window->fullScreen()) {
        auto entering = window->setFullScreen(true);
        const auto entered = co_await awaitOutcome(std::move(entering));
        // The order of the two tests matters: disposed_ is a member and can be read only when self
        // shows that the screen still exists.
        if (!self || disposed_)
            co_return;
        if (entered.failure()) {
            // The sitting has been told already and shows its own page.
            logLine(QStringLiteral("window"),
                    QStringLiteral("full screen refused: ") +
                        QString::fromStdString(describeFailure(entered.failure())));
            starting_ = false;
            rebuild();
            co_return;
        }
    }
    auto starting = engine_.start();
    const auto started = co_await awaitOutcome(std::move(starting));
    if (!self || disposed_)
        co_return;
    // Cleared before a failure is passed on, so a failed start does not leave the welcome screen
    // stuck in its starting state.
    starting_ = false;
    rebuild();
    if (started.failure())
        std::rethrow_exception(started.failure());
}

QCoro::Task<> ExamRunnerScreen::runSubmit() {
    if (submitting_)
        co_return;
    QPointer<ExamRunnerScreen> self(this);
    submitting_ = true;
    rebuild();
    auto submitting = engine_.submit();
    const auto submitted = co_await awaitOutcome(std::move(submitting));
    if (!self || disposed_)
        co_return;
    // Cleared on failure as well, so the review page can be submitted again.
    submitting_ = false;
    rebuild();
    if (submitted.failure())
        std::rethrow_exception(submitted.failure());
}

QCoro::Task<> ExamRunnerScreen::runPauseOrResume() {
    // The engine's state at the click decides the direction. Nothing touches the screen after
    // either wait, so no QPointer is needed here.
    if (engine_.isPaused()) {
        auto resuming = engine_.resume();
        co_await std::move(resuming);
    } else {
        auto pausing = engine_.pause();
        co_await std::move(pausing);
    }
}

QCoro::Task<> ExamRunnerScreen::runSaveAndExit() {
    if (saving_)
        co_return;
    QPointer<ExamRunnerScreen> self(this);
    tools_->closeTransient();
    // Set before the engine is called, because the engine may signal its end while it is still
    // saving. checkEnd then sees saving_ and leaves the report to this coroutine.
    saving_ = true;
    rebuild();
    evaluateGuard();
    auto leaving = engine_.saveAndExit();
    auto left = co_await awaitOutcome(std::move(leaving));
    if (!self || disposed_)
        co_return;
    // Cleared before the guard is evaluated and before checkEnd in the failure branch, since both
    // read it.
    saving_ = false;
    evaluateGuard();
    if (left.failure()) {
        // The saving screen never stays up for good: the student is back on
        // the module, told so, and may try again. An engine that ended the
        // sitting all the same is reported as ended.
        logLine(QStringLiteral("exam"),
                QStringLiteral("save and exit failed: ") +
                    QString::fromStdString(describeFailure(left.failure())));
        toasts_->show(runnerScreenStyle().saveFailedText, ToastTone::error);
        rebuild();
        checkEnd();
        requestRunnerFocus();
        co_return;
    }
    // From here the exit is reported by this coroutine or by the saved-offline screen, so checkEnd
    // is silenced for good.
    exitReported_ = true;
    const SaveAndExitResult result = left.take();
    // An attempt paused on the server is reported at once. Any other result is kept in
    // savedOffline_, which keeps the page hidden and brings up a screen whose own callback reports
    // the exit later.
    if (result.paused) {
        rebuild();
        report(RunnerExit{.reason = ExamDoneReason::savedAndExited, .pausedOnServer = true});
        co_return;
    }
    savedOffline_ = result;
    rebuild();
}

// --- Shortcuts ------------------------------------------------------------------------------

bool ExamRunnerScreen::shortcutsAllowed() const {
    // These tests ask whether a key may act on the exam at all: it must be running and editable,
    // with no countdown, report dialog, required update, blocking screen or warning over it.
    // Pointer actions do not pass through here.
    if (engine_.phase() != ExamPhase::running || engine_.isReadOnly())
        return false;
    const auto &offscreen = engine_.offscreen().value();
    if (offscreen && offscreen->countdown)
        return false;
    if (tools_->reportOpen() || options_.updateRequired || blocking_ || guard_->warningShown())
        return false;
    return !saving_ && !savedOffline_;
}

bool ExamRunnerScreen::guardedNext() {
    // The step is handed to the tools' navigate, and the footer's buttons use the same two
    // methods. Keys and buttons therefore share the cooldown that the footer shows through
    // navigationCooling.
    return tools_->navigate([this] { engine_.next(); });
}

bool ExamRunnerScreen::guardedBack() {
    return tools_->navigate([this] { engine_.back(); });
}

bool ExamRunnerScreen::answerChoice(std::size_t position) {
    if (engine_.questions().empty())
        return false;
    const Question &question = engine_.currentQuestion();
    // A typed answer has no lettered choices, so the letter is refused and the question keeps its
    // answer.
    if (question.isMathInput)
        return false;
    const auto keys = question.optionKeys();
    // The position counts from 0, so D is 3. On a question with three options 3 >= 3 holds,
    // nothing is answered and the key counts as unhandled.
    if (position >= keys.size())
        return false;
    engine_.setAnswer(question.id, keys[position]);
    return true;
}

bool ExamRunnerScreen::runShortcut(RunnerShortcut shortcut) {
    if (!shortcutsAllowed())
        return false;
    // While the help is open only its own shortcut works, which closes it again. The exam beneath
    // does not change unseen.
    if (tools_->helpOpen() && shortcut != RunnerShortcut::help)
        return false;
    switch (shortcut) {
    case RunnerShortcut::previous:
        // The key counts as handled even when navigate refuses the step, so it does not travel on
        // to a parent widget.
        guardedBack();
        return true;
    case RunnerShortcut::next:
        guardedNext();
        return true;
    case RunnerShortcut::choiceA:
        return answerChoice(0);
    case RunnerShortcut::choiceB:
        return answerChoice(1);
    case RunnerShortcut::choiceC:
        return answerChoice(2);
    case RunnerShortcut::choiceD:
        return answerChoice(3);
    case RunnerShortcut::mark:
        if (engine_.questions().empty())
            return false;
        engine_.toggleFlag(engine_.currentQuestion().id);
        return true;
    case RunnerShortcut::navigator:
        // The menu closes first so that it does not stay open over the navigator; the footer's
        // position button does the same.
        tools_->closeMore();
        tools_->toggleNavigator();
        return true;
    case RunnerShortcut::help:
        tools_->toggleHelp();
        return true;
    }
    return false;
}

void ExamRunnerScreen::onIslandKey(const QString &name) {
    if (disposed_)
        return;
    if (name == QLatin1String("Escape")) {
        // The page gives up the keyboard before anything closes, and the flag is cleared at once
        // without waiting for the page to confirm. Left set, it would make keyPressEvent ignore
        // the keys that follow.
        if (link_)
            link_->releaseFocus();
        contentFocused_ = false;
        requestRunnerFocus();
        closeTopmostTool(*tools_);
        return;
    }
    // There is no Qt event to accept here, so the result is not needed. The page has already had
    // the key.
    if (const auto shortcut = shortcutForKeyName(name))
        runShortcut(*shortcut);
}

void ExamRunnerScreen::onCalculatorKey(const std::string &name) {
    // Only Escape is acted on. A letter typed in the calculator is not turned into an answer or a
    // mark.
    if (disposed_ || name != "Escape")
        return;
    calculatorFocused_ = false;
    if (overlays_)
        overlays_->releaseCalculatorFocus();
    // The keyboard was in the calculator's page, inside its panel.
    setFocus(Qt::OtherFocusReason);
}

void ExamRunnerScreen::keyPressEvent(QKeyEvent *event) {
    // Keys typed in the page reach the island, which reports them itself.
    if (contentFocused_) {
        event->ignore();
        return;
    }
    const bool inTextField = isInTextField(QApplication::focusWidget());
    if (event->key() == Qt::Key_Escape) {
        // The notes panel lets Escape through its field; other fields keep it.
        if (inTextField && !tools_->notesOpen()) {
            event->ignore();
            return;
        }
        // Accepted only when something was closed; otherwise Escape goes on to the parent widget.
        event->setAccepted(closeTopmostTool(*tools_));
        return;
    }
    // In a text field a letter is text: typing "a" into a note must not choose answer A.
    const auto shortcut = inTextField ? std::nullopt : shortcutForKeyEvent(*event);
    event->setAccepted(shortcut && runShortcut(*shortcut));
}

// --- Pointer and focus ----------------------------------------------------------------------

bool ExamRunnerScreen::eventFilter(QObject *watched, QEvent *event) {
    // The filter sees the events of the whole application, so the type is tested before the casts,
    // which are valid only for key events and widgets.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && !disposed_ &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // The more menu, the help and the directions close themselves on
        // Escape; the runner's order (the toolbar first) comes before that.
        const auto *widget = static_cast<QWidget *>(watched);
        const auto within = [widget](const QWidget *box) {
            return box != nullptr && liesWithin(widget, box);
        };
        if (within(morePanel_.data()) ||
            (overlays_ && (within(overlays_->overlay(RunnerOverlaySlot::help)) ||
                           within(overlays_->overlay(RunnerOverlaySlot::directions))))) {
            closeTopmostTool(*tools_);
            // Returning true keeps the key from the widget, which would otherwise react to the
            // same Escape and might close a second layer.
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        auto *press = static_cast<QMouseEvent *>(event);
        // A press a child leaves travels on to its parents as a new event
        // with the same time and place.
        const QPoint at = press->globalPosition().toPoint();
        // When a child ignores a press, Qt offers it to the parent and the filter sees it again.
        // Same time and same place mean the same press; a second click on the spot has a later
        // timestamp.
        const bool seen = press->timestamp() == lastPressTime_ && at == lastPressAt_;
        // Presses in other windows and in widgets outside the runner are left alone.
        if (!seen && (widget == this || isAncestorOf(widget))) {
            lastPressAt_ = at;
            lastPressTime_ = press->timestamp();
            onPointerDown(press->globalPosition().toPoint(), widget);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ExamRunnerScreen::onPointerDown(const QPoint &globalPos, QWidget *hit) {
    // While the warning is up it owns the pointer, so a press neither closes tools nor moves the
    // keyboard.
    if (disposed_ || guard_->warningShown())
        return;
    // Each rectangle is in its box's own coordinates, so the global point is mapped into the box
    // first. A missing or hidden box counts as a miss.
    const auto inside = [&globalPos](const QWidget *box, QRect rect) {
        return box != nullptr && box->isVisible() && rect.contains(box->mapFromGlobal(globalPos));
    };
    // The button is left out because its own click toggles the menu. Closing on the press would
    // let that click open the menu again. The card is tested by its drawn rectangle, since the
    // panel may be larger than the card.
    if (tools_->moreOpen() && !inside(moreButton_, moreButton_->rect()) &&
        !(morePanel_ && inside(morePanel_, morePanel_->cardRect().toAlignedRect())))
        tools_->closeMore();

    const bool onContent = liesWithin(hit, islandBox_) && engine_.phase() == ExamPhase::running;
    QWidget *calculator = overlays_ ? overlays_->calculatorIsland() : nullptr;
    // Until the calculator's page is ready, a press on it is treated like one elsewhere in the
    // runner, because the page could not take the keyboard.
    const bool onCalculator = !onContent && calculator != nullptr && liesWithin(hit, calculator) &&
                              overlays_->calculatorReady();
    // A press on the question leaves the toolbar alone, as the page itself reports a cleared
    // selection and that hook dismisses it.
    if (tools_->toolbar() && !onContent) {
        QWidget *toolbar = overlays_ ? overlays_->overlay(RunnerOverlaySlot::toolbar) : nullptr;
        // The overlay may cover more than the visible card, so the card is looked up by its object
        // name. If it is not found, the press counts as outside and the toolbar closes.
        const auto *card =
            toolbar ? toolbar->findChild<QWidget *>(QStringLiteral("toolbar")) : nullptr;
        if (!(card && inside(card, card->rect())))
            tools_->dismissToolbar();
    }
    if (onContent) {
        // An open report dialog keeps Qt's focus even though the press goes to the question.
        if (!tools_->reportOpen())
            requestRunnerFocus();
        if (calculatorFocused_ && overlays_)
            overlays_->releaseCalculatorFocus();
        // The two flags are switched together, here and in the calculator branch, so a press
        // leaves at most one of the embedded pages marked as holding the keyboard.
        calculatorFocused_ = false;
        contentFocused_ = true;
        startDetached(content_.focus(), [](std::exception_ptr) {});
        return;
    }
    if (onCalculator) {
        if (!tools_->reportOpen())
            requestRunnerFocus();
        if (contentFocused_)
            startDetached(content_.releaseFocus(), [](std::exception_ptr) {});
        contentFocused_ = false;
        calculatorFocused_ = true;
        overlays_->focusCalculator();
        return;
    }
    // With the report dialog open, a press elsewhere moves no focus, so the student's place in the
    // dialog's fields is kept.
    if (tools_->reportOpen())
        return;
    releaseIslands();
    // A text field takes the keyboard through its own press, so the runner does not ask for it.
    if (!isInTextField(hit))
        requestRunnerFocus();
}

void ExamRunnerScreen::releaseIslands() {
    // Each flag is cleared before its page is told, and a page that does not hold the keyboard is
    // not called. A second call therefore does nothing.
    if (calculatorFocused_) {
        calculatorFocused_ = false;
        if (overlays_)
            overlays_->releaseCalculatorFocus();
    }
    if (!contentFocused_)
        return;
    contentFocused_ = false;
    startDetached(content_.releaseFocus(), [](std::exception_ptr) {});
}

void ExamRunnerScreen::requestRunnerFocus() {
    // A control of the runner that holds the keyboard keeps it: keys it
    // leaves reach the runner anyway. Only a keyboard that is nowhere, or
    // in the island's view, comes back to the runner itself.
    QWidget *focused = QApplication::focusWidget();
    if (focused == nullptr || !(focused == this || isAncestorOf(focused)) ||
        liesWithin(focused, islandBox_))
        setFocus(Qt::OtherFocusReason);
}

void ExamRunnerScreen::mousePressEvent(QMouseEvent *event) {
    // A right click no control took ends here and does nothing.
    event->accept();
}

void ExamRunnerScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A hidden widget cannot hold the keyboard, so a request made while the constructor ran is
    // repeated once the screen shows.
    requestRunnerFocus();
}

// --- Build ----------------------------------------------------------------------------------

void ExamRunnerScreen::rebuild() {
    // The single path from state to widgets: it reads the engine and the tools afresh and changes
    // neither directly. Callers set their flags first and then call it, so several calls in a row
    // do no harm.
    if (disposed_)
        return;
    const bool practice = engine_.kind() == ExamKind::pastpaper;
    const auto count = static_cast<std::int64_t>(engine_.questions().size());
    const auto index = engine_.currentIndex();
    // The pause callback is left empty unless this is a pastpaper. The reference button needs a
    // sheet, a pastpaper and the subject MATH together.
    header_->setInputs(
        {.title = QString::fromStdString(engine_.title()),
         .directionsOpen = tools_->directionsOpen(),
         .onDirections = [this] { toggleDirections(); },
         .timer = {.remaining = &engine_.remainingTime(),
                   .hidden = tools_->timerHidden(),
                   .onToggleHidden = [this] { tools_->toggleTimerHidden(); },
                   .practice = practice,
                   .paused = engine_.isPaused(),
                   .online = engine_.isOnline(),
                   .onPause = practice ? std::function<void()>([this] { pauseOrResume(); })
                                       : std::function<void()>()},
         .showCalculator = engine_.hasCalculator(),
         .calculatorOpen = tools_->calculatorOpen(),
         .onCalculator = [this] { tools_->toggleCalculator(); },
         .showReference = engine_.hasReferenceSheet() && practice &&
                          engine_.testInfoOrDefault().subject == "MATH",
         .referenceOpen = tools_->referenceOpen(),
         .onReference = [this] { tools_->toggleReference(); },
         .highlighterOn = engine_.highlighterOn(),
         .onHighlighter = [this] { engine_.toggleHighlighter(); },
         .battery = options_.battery});
    lowBattery_->setBattery(options_.battery);
    // The last question is the one at count - 1: with 27 questions, index 26. The test for count >
    // 0 keeps an empty module from counting as its own last question.
    footer_->setInputs({.studentName = QString::fromStdString(engine_.studentName()),
                        .positionLabel = ExamFooter::positionLabel(index, count),
                        .onPosition =
                            [this] {
                                tools_->closeMore();
                                tools_->toggleNavigator();
                            },
                        .canGoBack = index > 0,
                        .onBack = [this] { guardedBack(); },
                        .onLastQuestion = count > 0 && index == count - 1,
                        .onNext = [this] { guardedNext(); },
                        .onSubmit = [this] { engine_.openReview(); },
                        .submitting = engine_.phase() == ExamPhase::submitting,
                        .coolingDown = tools_->navigationCooling()});

    const bool visible = pageVisible();
    // Hidden, the page is neither painted nor hit; it keeps its island view.
    page_->setVisible(visible);
    rebuildStatus();
    rebuildOverlays();
    rebuildWarning();
    toastLayer_->setShowBanner(engine_.phase() == ExamPhase::running ||
                               engine_.phase() == ExamPhase::review);
    // Last, because the steps above may have made new widgets, which still need their size and
    // their place in the stack.
    placeLayers();
}

void ExamRunnerScreen::rebuildStatus() {
    const ExamPhase phase = engine_.phase();
    // The key names the status screen and the values it was built from, and the screen is replaced
    // only when the key changes. With whole counts, a remaining time of 1919 and one of 1890 both
    // divide by 30 to 63, while 1889 gives 62 and a new welcome screen. Something shown there but
    // left out of the key stays as it was.
    QString key;
    if (pageVisible())
        key = QString();
    else if (saving_)
        key = QStringLiteral("saving");
    else if (savedOffline_)
        key = QStringLiteral("savedOfflineExit");
    else if (phase == ExamPhase::loading)
        key = QStringLiteral("loading");
    else if (phase == ExamPhase::welcome)
        key = QStringLiteral("welcome:%1:%2:%3")
                  .arg(starting_)
                  .arg(engine_.questions().size())
                  .arg(engine_.remainingTime().value().count() / 30);
    else if (phase == ExamPhase::review)
        key = QStringLiteral("review");
    else if (phase == ExamPhase::transition)
        key = QStringLiteral("transition:%1:%2")
                  .arg(engine_.isOnline())
                  .arg(engine_.transition() ? engine_.transition()->toModule : -1);
    else if (phase == ExamPhase::submitting)
        key = QStringLiteral("submitting:%1").arg(engine_.isOnline());
    else if (phase == ExamPhase::offlineWaiting)
        key = QStringLiteral("offlineWaiting");
    else
        key = QStringLiteral("done");

    // Shared by the first build and later updates of the review page, so both show the same
    // things. No cell is marked current there, and going back means going to the question the
    // engine still points at.
    const auto reviewInputs = [this] {
        const bool practice = engine_.kind() == ExamKind::pastpaper;
        return CheckYourWorkPage::Inputs{
            .title = QString::fromStdString(engine_.title()),
            .questionCount = static_cast<int>(engine_.questions().size()),
            .cellState =
                [this](int index) {
                    QuestionCellState state = cellStateFor(engine_, index);
                    state.current = false;
                    return state;
                },
            .onCell = [this](int index) { engine_.goTo(index); },
            .onBack = [this] { engine_.goTo(engine_.currentIndex()); },
            .onSubmit = [this] { submitModule(); },
            .lastModule = engine_.moduleNumber() >= engine_.moduleCount(),
            .studentName = QString::fromStdString(engine_.studentName()),
            .submitting = submitting_,
            .midterm = !practice};
    };
    // The review page is the exception: it takes new inputs in place, so a change such as
    // submitting_ reaches it without a new widget.
    if (key == statusKey_) {
        if (review_)
            review_->setInputs(reviewInputs());
        return;
    }
    statusKey_ = key;
    // Read before the screen is hidden, since hiding a widget takes the keyboard from it.
    const bool hadFocus = status_ && status_->isAncestorOf(QApplication::focusWidget());
    if (status_) {
        // Hidden now but deleted later, because this rebuild can be running inside a callback of
        // that very screen, such as the welcome screen's start.
        status_->hide();
        status_->deleteLater();
    }
    status_ = nullptr;
    review_ = nullptr;
    // An empty key means that the exam page shows, so no status screen is made.
    if (key.isEmpty()) {
        requestRunnerFocus();
        return;
    }
    // These tests must keep the same order as those that made the key, or the key would name one
    // screen and another would be built. Saving wins over the phase the engine is in.
    if (saving_) {
        status_ = makeLoadingScreen(runnerScreenStyle().savingText, QStringLiteral("saving"), this);
    } else if (savedOffline_) {
        QPointer<ExamRunnerScreen> self(this);
        status_ = makeSavedOfflineExitScreen(
            [self] {
                if (self)
                    self->report(RunnerExit{.reason = ExamDoneReason::savedAndExited,
                                            .pausedOnServer = false});
            },
            this);
    } else if (phase == ExamPhase::loading) {
        status_ =
            makeLoadingScreen(runnerScreenStyle().loadingText, QStringLiteral("loading"), this);
    } else if (phase == ExamPhase::welcome) {
        status_ = new WelcomeScreen(
            welcomeInputsFor(engine_, starting_, false, [this] { startModule(); }), this);
    } else if (phase == ExamPhase::review) {
        review_ = new CheckYourWorkPage(reviewInputs(), this);
        status_ = review_;
    } else if (phase == ExamPhase::transition) {
        status_ = new StatusScreen(moduleTransitionScreenContent(engine_), nullptr, this);
    } else if (phase == ExamPhase::submitting) {
        status_ = makeSubmittingScreen(engine_.isOnline(), this);
    } else if (phase == ExamPhase::offlineWaiting) {
        status_ = makeOfflineWaitingScreen(this);
    } else {
        // An empty widget covers the screen in the remaining phases while the exit report is on
        // its way.
        status_ = new QWidget(this);
        status_->setObjectName(QStringLiteral("done"));
    }
    status_->show();
    if (hadFocus || !hasFocus())
        requestRunnerFocus();
}

void ExamRunnerScreen::rebuildOverlays() {
    const bool visible = pageVisible();
    if (overlays_)
        overlays_->update(visible);
    if (visible && tools_->navigatorOpen()) {
        QuestionNavigator::Inputs inputs{
            .title = QString::fromStdString(engine_.title()),
            .questionCount = static_cast<int>(engine_.questions().size()),
            .cellState = [this](int index) { return cellStateFor(engine_, index); },
            .onCell =
                [this](int index) {
                    engine_.goTo(index);
                    tools_->closeNavigator();
                },
            .onReview =
                [this] {
                    tools_->closeNavigator();
                    engine_.openReview();
                },
            .onClose = [this] { tools_->closeNavigator(); }};
        // An open navigator gets new inputs on each rebuild, so its cells follow the answers and
        // marks without the widget being made again.
        if (navigator_) {
            navigator_->setInputs(std::move(inputs));
        } else {
            navigator_ = new QuestionNavigator(std::move(inputs), this);
            navigator_->setObjectName(QStringLiteral("runner.navigator"));
            navigator_->show();
        }
    } else if (navigator_) {
        navigator_->hide();
        navigator_->deleteLater();
        navigator_ = nullptr;
    }

    if (visible && tools_->moreOpen()) {
        // The panel is built once per opening, with its entries worked out at that moment. Save
        // and exit is offered only for a pastpaper; otherwise the optional callback stays empty.
        if (!morePanel_) {
            std::optional<std::function<void()>> onSaveExit;
            if (engine_.kind() == ExamKind::pastpaper)
                onSaveExit = [this] { saveAndExit(); };
            MoreMenuActions actions{.openReport = [this] { openReport(); },
                                    .pauseOrResume = [this] { pauseOrResume(); }};
            morePanel_ = new MoreMenuPanel(
                moreButton_, moreMenuItems(engine_, *tools_, actions),
                [this] { tools_->closeMore(); }, onSaveExit, this);
            morePanel_->setObjectName(QStringLiteral("runner.moreMenu"));
            morePanel_->show();
        }
    } else if (morePanel_) {
        // The close callback runs inside a row's tap, so the panel goes
        // later; until then it must not follow its anchor back on screen.
        moreButton_->removeEventFilter(morePanel_);
        removeEventFilter(morePanel_);
        morePanel_->hide();
        morePanel_->deleteLater();
        morePanel_ = nullptr;
        // Asked after the panel is hidden, so a keyboard it held has been given up and can return
        // to the runner.
        requestRunnerFocus();
    }
}

void ExamRunnerScreen::rebuildWarning() {
    if (!guard_->warningShown()) {
        if (warning_) {
            // The card held the keyboard; it comes back to the runner.
            const bool hadFocus = warning_->isAncestorOf(QApplication::focusWidget());
            warning_->hide();
            warning_->deleteLater();
            warning_ = nullptr;
            // A card that held the keyboard hands it straight to the runner. Otherwise the softer
            // request is used, which leaves a runner control that has the keyboard alone.
            if (hadFocus)
                setFocus(Qt::OtherFocusReason);
            else
                requestRunnerFocus();
        }
        return;
    }
    // A warning already on screen only gets the new countdown; making it again each second would
    // lose its focus.
    if (warning_) {
        warning_->setSecondsLeft(guard_->secondsLeft());
        return;
    }
    // The button's callback holds its own QPointer to the guard, so a late click finds null
    // instead of a deleted object.
    QPointer<FullscreenGuard> guard(guard_);
    warning_ = new FullscreenWarning(
        [guard] {
            if (guard)
                startDetached(guard->returnToFullScreen(), [](std::exception_ptr) {});
        },
        guard_->secondsLeft(), this);
    warning_->setGeometry(rect());
    warning_->show();
}

void ExamRunnerScreen::placeLayers() {
    // Each raise puts a widget above those raised before it, so the order of the calls is the
    // stack from bottom to top. A new layer has to be added at its place in this sequence.
    const QRect area = rect();
    page_->setGeometry(area);
    if (status_) {
        status_->setGeometry(area);
        status_->raise();
    }
    // The tools' overlays are only raised here, not sized; an empty slot is skipped.
    const auto raiseOverlay = [this](RunnerOverlaySlot slot) {
        if (QWidget *overlay = overlays_ ? overlays_->overlay(slot) : nullptr)
            overlay->raise();
    };
    raiseOverlay(RunnerOverlaySlot::directions);
    if (navigator_) {
        navigator_->setGeometry(area);
        navigator_->raise();
    }
    for (const auto slot :
         {RunnerOverlaySlot::calculator, RunnerOverlaySlot::reference, RunnerOverlaySlot::notes,
          RunnerOverlaySlot::help, RunnerOverlaySlot::toolbar})
        raiseOverlay(slot);
    if (morePanel_)
        morePanel_->raise();
    // The report dialog goes over the other tools and the menu, but stays under the toasts, the
    // warning and the blocking screen.
    raiseOverlay(RunnerOverlaySlot::report);
    toastLayer_->setGeometry(area);
    toastLayer_->raise();
    if (warning_) {
        warning_->setGeometry(area);
        warning_->raise();
    }
    if (blocking_) {
        blocking_->setGeometry(area);
        blocking_->show();
        blocking_->raise();
    }
}

void ExamRunnerScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The layers are not in a layout, so each resize has to give them the new area by hand.
    placeLayers();
}

void ExamRunnerScreen::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), runnerScreenStyle().background);
}

} // namespace quorlan::sitting
