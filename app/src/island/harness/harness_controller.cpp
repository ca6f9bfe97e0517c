/*
 * Drives one island host through a timed run and then lets a tester work with it by hand. start()
 * opens the host, waits for "ready", times each module and ends in the interactive phase, where
 * navigation, replay and power checks are allowed. Requests are posted to the host and matched
 * with its events: shows through pendingShows_ and showCompletions_, other answers through
 * waiters_. Each wait ends by an answer, a deadline or dispose(). Coroutines test the guard token
 * after each wait before they touch a member, since the controller may be gone by then.
 */
#include "island/harness/harness_controller.h"

#include "core/async/delay.h"
#include "core/async/detached.h"
#include "core/async/failure.h"
#include "core/native_bridge/native_bridge_exception.h"
#include "island/harness/harness_checklist.h"
#include "island/island_builders.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QSysInfo>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quorlan::island {

namespace {
// A failed pre-check: the computer has more than one display, a remote
// session, a virtual machine or a listed program running.
constexpr std::int32_t kPrecheckFailed = -4;

QString qs(const std::string &text) {
    return QString::fromStdString(text);
}

// One digit after the point, so 12.34 gives "12.3"; a missing figure gives a dash.
QString oneDecimal(std::optional<double> value) {
    return value ? QString::number(*value, 'f', 1) : QStringLiteral("—");
}

// A std::set iterates in key order, so the copy needs no sorting step.
std::vector<std::string> sorted(const std::set<std::string> &keys) {
    return {keys.begin(), keys.end()};
}

// The host is a by-value parameter and so lives in the coroutine's frame until its closing has
// finished.
QCoro::Task<> disposeHost(std::unique_ptr<IslandHost> host) {
    auto closing = host->dispose();
    co_await std::move(closing);
}

// Rethrows the stored exception so that the catch clauses can sort it by type. A failed pre-check
// gets a sentence for the tester, other bridge errors their own text, and the rest the general
// description.
std::string lockdownFailureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const NativeBridgeException &error) {
        if (error.code() == kPrecheckFailed) {
            return "This computer is not ready for lockdown: " + error.message().value_or("");
        }
        return error.toString();
    } catch (...) {
        return describeFailure(std::current_exception());
    }
}
} // namespace

// Keeps the first word of the runtime's Qt version, tells a release build by NDEBUG, and leaves
// the renderer empty.
HarnessEnvironment HarnessEnvironment::current() {
    const QString runtime = QString::fromLatin1(qVersion());
#ifdef NDEBUG
    constexpr bool kRelease = true;
#else
    constexpr bool kRelease = false;
#endif
    return {
        .platform = QSysInfo::productType().toStdString(),
        .osVersion = QSysInfo::prettyProductName().toStdString(),
        .qtVersion = runtime.section(QLatin1Char(' '), 0, 0).toStdString(),
        .releaseMode = kRelease,
        .renderer = {},
    };
}

HarnessController::HarnessController(HarnessServices services, QObject *parent)
    : QObject(parent)
    , hostFactory_(std::move(services.hostFactory))
    , lockdown_(std::move(services.lockdown))
    , outputFolder_(std::move(services.outputFolder))
    , timers_(services.timers)
    , stopwatch_(services.stopwatch)
    , clock_(services.clock)
    , runtimeVersion_(std::move(services.runtimeVersion))
    , modules_(builtInHarnessModules())
    , environment_(HarnessEnvironment::current())
    , startedAt_(services.clock.now()) {
    // One unticked entry for each item, in checklist order.
    for (const auto &item : harnessChecklist())
        checklist_.emplace_back(item.id, false);
}

HarnessController::~HarnessController() {
    dispose();
}

// Takes the last part of the qualified class name: "quorlan::island::FakeIslandHost" gives
// "FakeIslandHost". Without a host there is no name.
std::optional<std::string> HarnessController::hostClassName() const {
    if (!host_)
        return std::nullopt;
    const QString name = QString::fromLatin1(host_->metaObject()->className());
    return name.section(QStringLiteral("::"), -1).toStdString();
}

// Microseconds become milliseconds with the fraction kept: 12,345 µs gives 12.345.
double HarnessController::elapsedMs(std::chrono::microseconds since) const {
    return static_cast<double>((stopwatch_.now() - since).count()) / 1000.0;
}

// ---------------------------------------------------------------- start

QCoro::Task<> HarnessController::start() {
    const auto alive = guard_.token();
    // Both start-up figures count from here, so they include the query for the runtime version,
    // and the ready time includes the time to open.
    const auto began = stopwatch_.now();
    try {
        if (runtimeVersion_) {
            auto query = runtimeVersion_();
            webviewVersion_ = co_await std::move(query);
            if (!alive)
                co_return;
        }
        addLog(QStringLiteral("WebView2 runtime: ") +
               webviewVersion_.value_or(QStringLiteral("not found")));

        host_ = hostFactory_(IslandKind::content);
        if (!host_)
            throw std::runtime_error("the host factory gave no host");
        const QString className = qs(*hostClassName());
        addLog(QStringLiteral("opening ") + className);

        // The completion and the subscription must exist before open(), because a host may emit
        // "ready" from inside it, as the fake host does.
        readyCompletion_ = std::make_shared<Completion<bool>>();
        subscription_ = connect(host_.get(), &IslandHost::eventEmitted, this,
                                [this](const IslandEvent &event) { onEvent(event); });
        notify();

        auto opening = host_->open();
        co_await std::move(opening);
        if (!alive || disposed_)
            co_return;
        hostOpenMs_ = elapsedMs(began);
        addLog(QStringLiteral("host open in %1 ms (%2)").arg(oneDecimal(hostOpenMs_), className));

        // A local copy keeps the completion alive for the timer and for this wait, whatever
        // happens to the member.
        const auto ready = readyCompletion_;
        TimerHandle deadline;
        // "ready" may have come during open(); then no deadline is needed and the wait below ends
        // at once.
        if (!ready->isSettled()) {
            deadline = timers_.schedule(kReadyWait, [ready] {
                Outcome<bool> timedOut;
                timedOut.setValue(false);
                ready->settle(std::move(timedOut));
            });
        }
        co_await *ready;
        if (!alive || disposed_)
            co_return;
        // False comes from the deadline here. The false that dispose() sets has already left
        // through the test above.
        if (!ready->outcome().get())
            throw std::runtime_error("no \"ready\" within 30 s");
        pageReadyMs_ = elapsedMs(began);
        addLog(QStringLiteral("island ready in %1 ms (build %2)")
                   .arg(oneDecimal(pageReadyMs_), qs(islandBuild_.value_or("?"))));
        phase_ = HarnessPhase::running;
    } catch (...) {
        // After the controller is gone there is nowhere to report to. Otherwise the run ends in
        // the failed phase, and the results are still written, with the problem in them.
        if (!alive)
            co_return;
        fail(QStringLiteral("The island did not start: ") +
             qs(describeFailure(std::current_exception())));
        writeResults();
        co_return;
    }

    // One module at a time, since each show or load changes the current module and question that
    // the next one builds on.
    for (std::size_t index = 0; index < modules_.size() && !disposed_; ++index) {
        auto timing = timeSubject(index);
        co_await std::move(timing);
        if (!alive)
            co_return;
    }
    if (disposed_)
        co_return;
    auto preview = savePreview();
    co_await std::move(preview);
    if (!alive || disposed_)
        co_return;
    // Written before the tester takes over, so the timings are on disk even if no one saves later.
    writeResults();
    const QString done =
        QStringLiteral("Timing run done. Work through the checklist, then Save results.");
    auto finish = finishTimingRun(done);
    co_await std::move(finish);
}

// Goes back to the first question of the first module and only then opens the interactive phase,
// so the tester's actions cannot mix with the last load and show.
QCoro::Task<> HarnessController::finishTimingRun(QString status) {
    const auto alive = guard_.token();
    auto load = loadModule(0);
    co_await std::move(load);
    if (!alive || disposed_)
        co_return;
    auto show = showQuestion(0);
    co_await std::move(show);
    if (!alive || disposed_)
        co_return;
    phase_ = HarnessPhase::interactive;
    statusText_ = status;
    notify();
}

// ---------------------------------------------------------------- island

QCoro::Task<> HarnessController::loadModule(std::size_t moduleIndex, SubjectTimings *timings) {
    // Without a host or with an index past the end nothing changes, not even the current module.
    if (!host_ || moduleIndex >= modules_.size())
        co_return;
    const auto alive = guard_.token();
    // The selection belongs to the content being replaced, and the question index to the old
    // module, so both are reset before anything is posted.
    moduleIndex_ = moduleIndex;
    questionIndex_ = 0;
    lastSelection_.reset();
    const HarnessModule &module = modules_[moduleIndex];

    post(std::make_shared<InitMessage>("exam", "pastpaper", module.subjectKey, "native", zoom_, 0.5,
                                       highlighterOn_, eliminatorOn_, 0.0));
    // The media go ahead of the load, so the page has the images before the questions that use
    // them.
    for (const HarnessMedia &media : module.media) {
        post(std::make_shared<MediaPutMessage>(media.key, media.mime,
                                               media.bytes.toBase64().toStdString()));
    }

    // Taken after init and media were posted, so the figure covers the load and its answer but not
    // the encoding of the images.
    const auto began = stopwatch_.now();
    const std::int64_t moduleId = module.moduleId;
    // Matching on the module id keeps a late answer for another module from ending this wait. The
    // cast is sound because waitFor tests the type before it calls the predicate.
    auto waiting = waitFor(
        ModuleLoadedMessage::kType,
        [moduleId](const IslandMessage &message) {
            return static_cast<const ModuleLoadedMessage &>(message).moduleId() == moduleId;
        },
        [this, &module] {
            post(std::make_shared<ModuleLoadMessage>(
                moduleLoadFromQuestions(module.moduleId, module.questions)));
        });
    const MessagePtr answer = co_await std::move(waiting);
    if (!alive)
        co_return;
    // A null answer means the wait ended without a reply. It is noted as a problem and the run
    // goes on.
    if (!answer) {
        addProblem(module.label + QStringLiteral(": no module.loaded within %1 s")
                                      .arg(std::chrono::seconds(kMessageWait).count()));
    } else {
        const auto &loaded = static_cast<const ModuleLoadedMessage &>(*answer);
        // timings is null when a module is loaded for the tester and not for measuring.
        if (timings) {
            timings->moduleLoadMs = elapsedMs(began);
            timings->islandModuleLoadMs = loaded.ms();
            timings->failedQuestions = static_cast<int>(loaded.failed().size());
        }
        if (!loaded.failed().empty()) {
            QStringList ids;
            for (const std::int64_t id : loaded.failed())
                ids << QString::number(id);
            addProblem(module.label + QStringLiteral(": the island could not build questions [") +
                       ids.join(QStringLiteral(", ")) + QStringLiteral("]"));
        }
    }
    notify();
}

QCoro::Task<std::optional<std::pair<double, double>>>
HarnessController::showQuestion(std::size_t index) {
    if (!host_)
        co_return std::nullopt;
    const auto alive = guard_.token();
    const HarnessModule &module = currentModule();
    // Past the end there is nothing to show; this is tested before any state changes.
    if (index >= module.questions.size())
        co_return std::nullopt;
    questionIndex_ = index;
    lastSelection_.reset();

    // Each show gets its own number, because the same question can be shown again before the first
    // show is answered, and the question id alone could not tell the two apart.
    const std::int64_t sequence = ++showCounter_;
    auto done = std::make_shared<MessageCompletion>();
    showCompletions_[sequence] = done;
    const std::int64_t qid = module.questions[index].id;
    // Kept in the order of posting, which settleShown relies on. The limit drops the oldest entry,
    // whose show then ends by its deadline.
    pendingShows_.emplace_back(qid, sequence);
    if (pendingShows_.size() > kPendingShowLimit)
        pendingShows_.pop_front();

    const auto began = stopwatch_.now();
    std::optional<std::string> answer;
    // The question is sent with all the tester has done to it so far, so going back to it, or
    // replaying it after a crash, brings back answer, eliminations, flag and highlights.
    if (const auto found = answers_.find(qid); found != answers_.end())
        answer = found->second;
    std::vector<std::string> eliminated;
    if (const auto found = eliminated_.find(qid); found != eliminated_.end())
        eliminated = sorted(found->second);
    std::map<std::string, std::vector<IslandAnnotation>> notes;
    if (const auto found = annotations_.find(qid); found != annotations_.end())
        notes = found->second;
    // notes is a local copy, so looking up an absent container adds an empty list there and leaves
    // annotations_ untouched.
    IslandAnnotationSet annotations(notes["passage"], notes["question"], notes["choices"]);
    post(std::make_shared<QuestionShowMessage>(
        qid, static_cast<std::int64_t>(index), static_cast<std::int64_t>(module.questions.size()),
        std::move(answer), std::move(eliminated), flagged_.contains(qid), std::move(annotations),
        std::nullopt, std::nullopt));

    TimerHandle deadline;
    // A host can answer inside post(), as the fake one does, and then the completion is already
    // settled here.
    if (!done->isSettled()) {
        deadline = timers_.schedule(kMessageWait, [done] {
            Outcome<MessagePtr> none;
            none.setValue(nullptr);
            done->settle(std::move(none));
        });
    }
    co_await *done;
    if (!alive)
        co_return std::nullopt;
    // Read before anything else runs, so the figure holds only the island's way.
    const double ms = elapsedMs(began);
    // Removed on a timeout too, so a late answer finds no completion and is ignored.
    showCompletions_.erase(sequence);
    const MessagePtr shown = done->outcome().get();
    notify();
    if (!shown)
        co_return std::nullopt;
    const double islandMs = static_cast<const QuestionShownMessage &>(*shown).ms();
    // First the time measured here from post to answer, then the time the island itself reports.
    co_return std::make_pair(ms, islandMs);
}

QCoro::Task<std::shared_ptr<const IslandMessage>>
HarnessController::waitFor(std::string_view type,
                           std::function<bool(const IslandMessage &)> predicate,
                           std::function<void()> send) {
    auto waiter = std::make_shared<Waiter>();
    // The type is copied into a string, because the view passed in may not outlive the wait. An
    // empty predicate accepts any message of the type.
    waiter->matches = [type = std::string(type), predicate](const IslandMessage &message) {
        return message.type() == type && (!predicate || predicate(message));
    };
    waiter->done = std::make_shared<MessageCompletion>();
    // Registered before send() runs, since the answer can arrive during the post and would
    // otherwise find no waiter.
    waiters_.push_back(waiter);
    const auto alive = guard_.token();
    send();

    // The local copy lets the timer and the final read work even when the controller is gone.
    const auto done = waiter->done;
    TimerHandle deadline;
    if (!done->isSettled()) {
        deadline = timers_.schedule(kMessageWait, [done] {
            Outcome<MessagePtr> none;
            none.setValue(nullptr);
            done->settle(std::move(none));
        });
    }
    co_await *done;
    // After an answer the waiter is already out of the list and this does nothing; after a timeout
    // it is what removes it.
    if (alive)
        std::erase(waiters_, waiter);
    // Null after a timeout or a dispose, otherwise the matching message.
    co_return done->outcome().get();
}

QCoro::Task<> HarnessController::timeSubject(std::size_t moduleIndex) {
    const auto alive = guard_.token();
    const HarnessModule &module = modules_[moduleIndex];
    // Timings are kept by subject key, so two modules of one subject would add to the same entry.
    auto entry = std::find_if(subjectTimings_.begin(), subjectTimings_.end(),
                              [&](const auto &e) { return e.first == module.subjectKey; });
    if (entry == subjectTimings_.end()) {
        subjectTimings_.emplace_back(module.subjectKey, SubjectTimings{});
        entry = std::prev(subjectTimings_.end());
    }
    // The list is not resized during the run, so the timings stay put.
    SubjectTimings *timings = &entry->second;
    statusText_ = QStringLiteral("Timing ") + module.label + QStringLiteral("…");
    notify();

    auto load = loadModule(moduleIndex, timings);
    co_await std::move(load);
    if (!alive)
        co_return;
    auto first = showQuestion(0);
    const auto firstShown = co_await std::move(first);
    if (!alive)
        co_return;
    // The first show after a load is kept apart from the samples below, which measure the step
    // from one question to the next.
    if (firstShown)
        timings->firstRenderMs = firstShown->first;

    const std::size_t count = module.questions.size();
    // Starts at 1, as question 0 was just shown, and wraps round. With 4 questions the order is 1,
    // 2, 3, 0, 1 and so on. The module must have at least one question for the remainder to be
    // defined.
    for (int step = 1; step <= kStepsPerSubject && !disposed_; ++step) {
        auto show = showQuestion(static_cast<std::size_t>(step) % count);
        const auto shown = co_await std::move(show);
        if (!alive)
            co_return;
        if (!shown) {
            // A show without an answer is counted and adds no sample, so the percentile covers
            // answered shows only.
            ++timings->timeouts;
        } else {
            timings->nextSamples.push_back(shown->first);
            timings->islandNextSamples.push_back(shown->second);
        }
    }
    addLog(module.label + QStringLiteral(": next p95 %1 ms over %2")
                              .arg(oneDecimal(timings->nextP95()))
                              .arg(timings->nextSamples.size()));
}

void HarnessController::post(std::shared_ptr<const IslandMessage> message) {
    // Without a host the message is dropped. That is the normal case after dispose(), which hands
    // the host away.
    if (host_)
        host_->post(std::move(message));
}

// Callers pass just the field that changed and leave the others unset.
void HarnessController::postStatePatch(std::int64_t qid, std::optional<std::string> answer,
                                       std::optional<std::vector<std::string>> eliminated,
                                       std::optional<bool> flagged) {
    post(std::make_shared<StatePatchMessage>(qid, std::move(answer), std::move(eliminated),
                                             flagged));
}

// ---------------------------------------------------------------- events

void HarnessController::onEvent(const IslandEvent &event) {
    if (disposed_)
        return;
    switch (event.kind()) {
    case IslandEvent::Kind::crashed:
        ++crashes_;
        // Lets the next "ready" be recognised as that of a recreated page, which sets off the
        // replay in handleMessage.
        pageReady_ = false;
        addProblem(QStringLiteral("island crashed: ") + qs(event.reason()));
        notify();
        return;
    case IslandEvent::Kind::dropped:
        ++droppedMessages_;
        addProblem(QStringLiteral("dropped an invalid island message: ") + qs(event.reason()));
        notify();
        return;
    case IslandEvent::Kind::message:
        handleMessage(event.message());
        return;
    }
}

// Matches an answer with the oldest open show of the same question. With shows 7, 9, 7 pending as
// numbers 1, 2, 3, an answer for 7 settles number 1, and the next answer for 7 settles number 3.
void HarnessController::settleShown(const QuestionShownMessage &shown) {
    const auto entry = std::find_if(pendingShows_.begin(), pendingShows_.end(),
                                    [&](const auto &e) { return e.first == shown.qid(); });
    if (entry == pendingShows_.end())
        return;
    const std::int64_t sequence = entry->second;
    // Removes the match and all shows before it. With 7 and 9 pending, an answer for 9 takes both
    // out; the show of 7 then runs to its deadline and returns nothing.
    pendingShows_.erase(pendingShows_.begin(), std::next(entry));
    // A show that has already timed out has taken its completion away, so its late answer ends
    // here.
    const auto found = showCompletions_.find(sequence);
    if (found == showCompletions_.end())
        return;
    Outcome<MessagePtr> outcome;
    outcome.setValue(std::make_shared<QuestionShownMessage>(shown));
    // Completions are held by the awaiting show too, so settling is safe
    // even when the waiter removes the map entry meanwhile.
    const auto done = found->second;
    done->settle(std::move(outcome));
}

// First wakes those who wait for the message, then applies it to the state kept here. Settling can
// resume a coroutine on the spot, and that may dispose or destroy the controller, hence the tests
// after each settle.
void HarnessController::handleMessage(const MessagePtr &message) {
    const auto alive = guard_.token();
    if (const auto *shown = dynamic_cast<const QuestionShownMessage *>(message.get()))
        settleShown(*shown);
    if (!alive || disposed_)
        return;

    // Works on a copy, because resumed coroutines can add waiters or remove them while the loop
    // runs.
    const auto waiters = waiters_;
    for (const auto &waiter : waiters) {
        // One message can settle several waiters. A waiter whose deadline has already passed is
        // skipped.
        if (waiter->done->isSettled() || !waiter->matches(*message))
            continue;
        std::erase(waiters_, waiter);
        Outcome<MessagePtr> outcome;
        outcome.setValue(message);
        waiter->done->settle(std::move(outcome));
        if (!alive || disposed_)
            return;
    }

    if (const auto *selection = dynamic_cast<const SelectionMessage *>(message.get())) {
        lastSelection_ = *selection;
    } else if (dynamic_cast<const SelectionClearMessage *>(message.get())) {
        lastSelection_.reset();
    } else if (dynamic_cast<const EliminatorToggleMessage *>(message.get())) {
        // The page only asks for the toggle. The state is held here and sent back, and the same
        // goes for flags, eliminations and answers below.
        eliminatorOn_ = !eliminatorOn_;
        post(std::make_shared<ViewSetMessage>(std::nullopt, std::nullopt, std::nullopt,
                                              eliminatorOn_, std::nullopt, std::nullopt));
    } else if (const auto *flag = dynamic_cast<const FlagToggleMessage *>(message.get())) {
        // Turns the flag over: a question not in the set is put in and reported as flagged, one
        // already in it is taken out.
        const bool nowFlagged = !flagged_.contains(flag->qid());
        if (nowFlagged)
            flagged_.insert(flag->qid());
        else
            flagged_.erase(flag->qid());
        postStatePatch(flag->qid(), std::nullopt, std::nullopt, nowFlagged);
    } else if (const auto *elim = dynamic_cast<const AnswerEliminateMessage *>(message.get())) {
        auto &keys = eliminated_[elim->qid()];
        if (elim->on())
            keys.insert(elim->key());
        else
            keys.erase(elim->key());
        // Sends the question's full list of eliminated keys, not just the one that changed. If A
        // was out and C is added, the patch carries A and C; once the last is restored it carries
        // an empty list.
        postStatePatch(elim->qid(), std::nullopt, sorted(keys), std::nullopt);
    } else if (const auto *choose = dynamic_cast<const AnswerChooseMessage *>(message.get())) {
        answers_[choose->qid()] = choose->key();
        postStatePatch(choose->qid(), choose->key(), std::nullopt, std::nullopt);
    } else if (const auto *input = dynamic_cast<const AnswerInputMessage *>(message.get())) {
        answers_[input->qid()] = input->value();
        postStatePatch(input->qid(), input->value(), std::nullopt, std::nullopt);
    } else if (const auto *ready = dynamic_cast<const ReadyMessage *>(message.get())) {
        islandBuild_ = ready->build();
        // The first "ready" releases start(). A later one means a new page, but only if a crash
        // cleared pageReady_, and it is replayed only in the interactive phase.
        if (readyCompletion_ && !readyCompletion_->isSettled()) {
            Outcome<bool> outcome;
            outcome.setValue(true);
            // A local copy, so the completion outlives the settle even if the resumed code
            // destroys the controller.
            const auto completion = readyCompletion_;
            completion->settle(std::move(outcome));
            if (!alive)
                return;
        } else if (!pageReady_ && phase_ == HarnessPhase::interactive) {
            addLog(QStringLiteral("island recreated; replaying init → module.load → "
                                  "question.show"));
            runSeparately(replayContent(moduleIndex_, questionIndex_));
        }
        // Set after the branch above, which needs the old value.
        pageReady_ = true;
    } else if (const auto *changed = dynamic_cast<const AnnotChangedMessage *>(message.get())) {
        // The page sends the whole list of one container, so it replaces what was stored and the
        // other containers stay.
        annotations_[changed->qid()][changed->container()] = changed->list();
    } else if (const auto *key = dynamic_cast<const KeyMessage *>(message.get())) {
        // Arrow keys are ignored during a timing run, where an extra show would disturb the
        // measured sequence.
        if (phase_ == HarnessPhase::interactive) {
            if (key->key() == "ArrowRight")
                runSeparately(nextQuestion());
            else if (key->key() == "ArrowLeft")
                runSeparately(previousQuestion());
        }
    } else if (const auto *error = dynamic_cast<const ErrorMessage *>(message.get())) {
        addProblem(QStringLiteral("island error in ") + qs(error->where()) + QStringLiteral(": ") +
                   qs(error->message()));
    }
    if (alive && !disposed_)
        notify();
}

// Both indices are taken by value. loadModule() sets questionIndex_ to 0, so reading the member
// after the load would always bring back the first question.
QCoro::Task<> HarnessController::replayContent(std::size_t moduleIndex, std::size_t questionIndex) {
    const auto alive = guard_.token();
    auto load = loadModule(moduleIndex);
    co_await std::move(load);
    if (!alive || disposed_)
        co_return;
    auto show = showQuestion(questionIndex);
    co_await std::move(show);
}

// ---------------------------------------------------------------- tester

QCoro::Task<> HarnessController::nextQuestion() {
    if (phase_ != HarnessPhase::interactive)
        co_return;
    const std::size_t count = currentModule().questions.size();
    // Wraps from the last question to the first: with 5 questions, index 4 goes to 0.
    auto show = showQuestion((questionIndex_ + 1) % count);
    co_await std::move(show);
}

QCoro::Task<> HarnessController::previousQuestion() {
    if (phase_ != HarnessPhase::interactive)
        co_return;
    const std::size_t count = currentModule().questions.size();
    // The count is added before 1 is taken off, because the index is unsigned: from 0 with 5
    // questions it is (0 + 5 - 1) % 5 = 4.
    auto show = showQuestion((questionIndex_ + count - 1) % count);
    co_await std::move(show);
}

QCoro::Task<> HarnessController::selectModule(std::size_t moduleIndex) {
    // Choosing the module already shown does nothing, so the tester stays on the current question.
    if (phase_ != HarnessPhase::interactive || moduleIndex == moduleIndex_ ||
        moduleIndex >= modules_.size())
        co_return;
    auto replay = replayContent(moduleIndex, 0);
    co_await std::move(replay);
}

void HarnessController::setZoom(double zoom) {
    const double clamped = std::clamp(zoom, 0.8, 1.6);
    // Rounded to one decimal by way of text, so repeated steps of 0.1 cannot pile up tiny errors:
    // 1.2000000000000002 becomes 1.2. A value of 2.0 has been held to 1.6 before this.
    zoom_ = QString::number(clamped, 'f', 1).toDouble();
    post(std::make_shared<ViewSetMessage>(zoom_, std::nullopt, std::nullopt, std::nullopt,
                                          std::nullopt, std::nullopt));
    notify();
}

void HarnessController::toggleHighlighter() {
    highlighterOn_ = !highlighterOn_;
    post(std::make_shared<ViewSetMessage>(std::nullopt, std::nullopt, highlighterOn_, std::nullopt,
                                          std::nullopt, std::nullopt));
    notify();
}

void HarnessController::highlightSelection() {
    // Needs a selection reported by the page and not yet used. It is forgotten once applied, so a
    // second press does not send the same selection again.
    if (!lastSelection_)
        return;
    post(std::make_shared<AnnotApplyMessage>(lastSelection_->selectionId(), std::nullopt,
                                             "highlight", "yellow", std::nullopt));
    lastSelection_.reset();
    notify();
}

QCoro::Task<> HarnessController::rerunTiming() {
    if (phase_ != HarnessPhase::interactive)
        co_return;
    const auto alive = guard_.token();
    // Leaving the interactive phase keeps out a second run and the tester's navigation until
    // finishTimingRun() opens it again.
    phase_ = HarnessPhase::running;
    // Old samples go, so the new percentiles cover this run alone. The tester's answers, flags and
    // highlights are kept.
    subjectTimings_.clear();
    notify();
    for (std::size_t index = 0; index < modules_.size() && !disposed_; ++index) {
        auto timing = timeSubject(index);
        co_await std::move(timing);
        if (!alive)
            co_return;
    }
    if (disposed_)
        co_return;
    writeResults();
    const QString done = QStringLiteral("Timing run done again.");
    auto finish = finishTimingRun(done);
    co_await std::move(finish);
}

void HarnessController::setChecklistItem(const std::string &id, bool ticked) {
    for (auto &[itemId, value] : checklist_) {
        // An id that matches no entry changes nothing.
        if (itemId == id)
            value = ticked;
    }
    notify();
}

void HarnessController::onPowerCall(const std::string &method) {
    if (disposed_)
        return;
    // Recorded without a result; the last two fields stay unset unless a check fills them in.
    powerEvents_.push_back({method, clock_.now(), std::nullopt, std::nullopt});
    addLog(QStringLiteral("power: ") + qs(method));
    notify();
    // Only these two calls ask whether the island still answers; any other is just recorded.
    if (method == "resumed" || method == "displayChanged")
        runSeparately(checkAfterPower(powerEvents_.size() - 1));
}

// Takes an index and not a reference, because further power events may be appended during the wait
// and move the elements.
QCoro::Task<> HarnessController::checkAfterPower(std::size_t eventIndex) {
    const auto alive = guard_.token();
    // Give the page a moment after the machine comes back before asking it.
    co_await delay(timers_, kPowerCheckDelay);
    // Outside the interactive phase no check is made, and the event's result stays unset, which
    // differs from a recorded false.
    if (!alive || disposed_ || phase_ != HarnessPhase::interactive)
        co_return;
    // Shows the current question again: an answer within the message wait counts as the island
    // being alive.
    auto show = showQuestion(questionIndex_);
    const auto shown = co_await std::move(show);
    if (!alive || disposed_)
        co_return;
    HarnessPowerEvent &event = powerEvents_[eventIndex];
    event.islandAnswered = shown.has_value();
    event.answerMs = shown ? std::optional<double>(shown->first) : std::nullopt;
    notify();
}

// ---------------------------------------------------------------- lockdown

void HarnessController::toggleLockdown() {
    if (!lockdown_)
        return;
    // An error shown from an earlier attempt goes away with each new toggle.
    lockdownError_.reset();
    if (!lockdownEngaged_) {
        try {
            precheckText_ = lockdown_->enter();
            // Reached only if enter() did not throw, so a refused lock leaves the state off and
            // starts no timers.
            lockdownEngaged_ = true;
            addLog(QStringLiteral("lockdown on"));
            heartbeatTimer_ =
                timers_.scheduleRepeating(kHeartbeatInterval, [this] { heartbeatTick(); });
            autoReleaseTimer_ = timers_.schedule(kLockdownAutoRelease, [this] { autoRelease(); });
        } catch (...) {
            lockdownError_ = lockdownFailureText(std::current_exception());
        }
        notify();
        return;
    }
    // The timers stop before the lock is given up; a heartbeat after exit() could otherwise be
    // logged as a release by the watchdog.
    heartbeatTimer_.cancel();
    autoReleaseTimer_.cancel();
    try {
        lockdown_->exit();
    } catch (...) {
        lockdownError_ = describeFailure(std::current_exception());
    }
    lockdownEngaged_ = false;
    addLog(QStringLiteral("lockdown off"));
    notify();
}

void HarnessController::heartbeatTick() {
    // True means the lock still holds. On false it has already ended, so only the state kept here
    // is brought in line and exit() is not called.
    if (lockdown_->heartbeat())
        return;
    heartbeatTimer_.cancel();
    autoReleaseTimer_.cancel();
    lockdownEngaged_ = false;
    addLog(QStringLiteral("lockdown released by the watchdog"));
    notify();
}

void HarnessController::autoRelease() {
    addLog(QStringLiteral("lockdown released automatically after 120 s"));
    // Takes the releasing branch, because this timer is cancelled wherever lockdownEngaged_ goes
    // back to false.
    toggleLockdown();
}

// ---------------------------------------------------------------- lifecycle

void HarnessController::dispose() {
    if (disposed_)
        return;
    // Set before anything is settled or closed, so resumed coroutines stop at their tests, host
    // events are ignored and notify() stays silent. It also makes a second call, such as the one
    // from the destructor, do nothing.
    disposed_ = true;
    heartbeatTimer_.cancel();
    autoReleaseTimer_.cancel();
    if (lockdownEngaged_) {
        try {
            lockdown_->exit();
        } catch (...) {
            // The harness is going away; the native watchdog ends a lock
            // that could not be ended here.
        }
        lockdownEngaged_ = false;
    }
    // Settling the waits below can resume coroutines whose callers may destroy the controller, so
    // the token is tested before the members are used again.
    const auto alive = guard_.token();
    // The list is taken out first, because each resumed waitFor() erases its own waiter from
    // waiters_ and would disturb the loop.
    const auto waiters = std::exchange(waiters_, {});
    for (const auto &waiter : waiters) {
        Outcome<MessagePtr> none;
        none.setValue(nullptr);
        waiter->done->settle(std::move(none));
    }
    const auto shows = std::exchange(showCompletions_, {});
    for (const auto &[sequence, done] : shows) {
        Outcome<MessagePtr> none;
        none.setValue(nullptr);
        done->settle(std::move(none));
    }
    // A start() still waiting for "ready" is released with false and then leaves at its disposed
    // test, without reporting a failure.
    if (readyCompletion_ && !readyCompletion_->isSettled()) {
        Outcome<bool> none;
        none.setValue(false);
        const auto ready = readyCompletion_;
        ready->settle(std::move(none));
    }
    if (!alive)
        return;
    // No more events may arrive from the host, which can go on living for a while as it closes.
    disconnect(subscription_);
    // The host may need turns of the loop to close; it is handed to a task
    // that owns it until then.
    if (host_)
        startDetached(disposeHost(std::move(host_)), {});
    // The listeners are released: the screen hears nothing more.
    disconnect(this, &HarnessController::changed, nullptr, nullptr);
}

// Starts work that no one awaits. A failure becomes a problem entry, and the QPointer covers the
// case that the controller is destroyed before the task ends.
void HarnessController::runSeparately(QCoro::Task<> task) {
    QPointer<HarnessController> self(this);
    startDetached(std::move(task), [self](std::exception_ptr failure) {
        if (self && !self->disposed_)
            self->addProblem(QString::fromStdString(describeFailure(failure)));
    });
}

void HarnessController::addLog(const QString &text) {
    qInfo().noquote() << "[s1]" << text;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now().time_since_epoch());
    const QString time = QDateTime::fromMSecsSinceEpoch(ms.count())
                             .toLocalTime()
                             .toString(QStringLiteral("HH:mm:ss"));
    log_.push_back(time + QStringLiteral("  ") + text);
    // Drops the oldest lines beyond the limit, so a long session cannot grow the log without end.
    while (log_.size() > static_cast<std::size_t>(kLogLimit))
        log_.pop_front();
    notify();
}

// Problems are stored apart from the log, so they remain after their log lines have been dropped.
void HarnessController::addProblem(const QString &text) {
    problems_.push_back(text);
    addLog(QStringLiteral("PROBLEM: ") + text);
}

void HarnessController::fail(const QString &text) {
    // Phase and status are set before the problem is added, because that notifies listeners, who
    // should already see the failed state.
    phase_ = HarnessPhase::failed;
    statusText_ = text;
    addProblem(text);
}

void HarnessController::notify() {
    if (!disposed_)
        emit changed();
}

} // namespace quorlan::island
