/*
 * Keeps the content page inside the island host in step with the exam engine, in both directions.
 * Once the page says ready, sendInit describes the exam and sync loads the module, shows the
 * current question and from then on posts only differences. What the page reports comes back
 * through onEvent on a later turn of the event loop and is applied to the engine. The bridge
 * remembers what it last sent (sentStates_, lastView_, lastVisibility_) to work out those
 * differences, and reset() forgets it all. Nothing is sent before attach(), and the guard's tokens
 * stop work left over from an earlier attachment.
 */
#include "exam/runner/content_island_bridge.h"

#include "core/async/detached.h"
#include "core/async/outcome.h"
#include "core/models/wire_enum.h"
#include "exam/runner/runner_tools.h"
#include "island/island_builders.h"
#include "island/unavailable_island_host.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quorlan::sitting {

namespace {

// The image types a page may be given; anything else would be shown broken.
constexpr std::array<std::string_view, 5> kImageTypes = {"image/png", "image/jpeg", "image/gif",
                                                         "image/webp", "image/svg+xml"};

// The match is exact, so "image/PNG" or a type with parameters after it is refused.
bool isAllowedImageType(const std::string &type) {
    return std::find(kImageTypes.begin(), kImageTypes.end(), type) != kImageTypes.end();
}

// Gives "[3, 7]" for 3 and 7, and "[]" for an empty list.
std::string joinIds(const std::vector<std::int64_t> &ids) {
    std::string text = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += std::to_string(ids[i]);
    }
    return text + "]";
}

Annotation annotationFrom(const island::IslandAnnotation &wire) {
    Annotation annotation;
    annotation.start = wire.start();
    annotation.end = wire.end();
    annotation.kind = fromWire<AnnotationKind>(wire.kind());
    // A mark without a colour or an underline leaves that field at Annotation's own default.
    if (wire.color())
        annotation.color = fromWire<HighlightColor>(*wire.color());
    if (wire.underline())
        annotation.underline = fromWire<UnderlineStyle>(*wire.underline());
    return annotation;
}

} // namespace

// Engine, host and tools are used by reference and must outlive the bridge. Construction connects
// nothing; attach() starts the listening.
ContentIslandBridge::ContentIslandBridge(ExamSession &engine, island::IslandHost &host,
                                         RunnerTools &tools, TimerScheduler &timers,
                                         ContentIslandBridgeHooks hooks, QObject *parent)
    : QObject(parent)
    , engine_(engine)
    , host_(host)
    , tools_(tools)
    , timers_(timers)
    , hooks_(std::move(hooks)) {}

ContentIslandBridge::~ContentIslandBridge() {
    disconnect(engineChanged_);
    disconnect(toolsChanged_);
    disconnect(hostEvents_);
    // Whoever still waits for a selection gets its answer, not a dangling wait.
    auto pending = std::exchange(pendingSelections_, {});
    for (auto &[number, completion] : pending) {
        Outcome<IslandSelection> outcome;
        outcome.setValue(IslandSelection{0, std::nullopt});
        completion->settle(std::move(outcome));
    }
}

// A second call while attached does nothing, so no signal is ever connected twice.
void ContentIslandBridge::attach() {
    if (attached_)
        return;
    attached_ = true;
    hostEvents_ = connect(&host_, &island::IslandHost::eventEmitted, this,
                          [this](const island::IslandEvent &event) { onEvent(event); });
    engineChanged_ = connect(&engine_, &ExamSession::changed, this, [this] { sync(); });
    toolsChanged_ = connect(&tools_, &RunnerTools::changed, this, [this] { refresh(); });
    if (host_.state() == island::IslandHostState::ready) {
        // The page said ready before we listened: initialise it as if it had
        // just said so, on a turn of its own like every event.
        auto alive = guard_.token();
        QMetaObject::invokeMethod(
            this,
            [this, alive] {
                // Much can happen before this turn comes: the page's own ready event may have been
                // handled, the bridge detached or the host moved on. Checking initSent_ keeps the
                // page from being initialised twice.
                if (alive && attached_ && !initSent_ &&
                    host_.state() == island::IslandHostState::ready)
                    sendInit();
            },
            Qt::QueuedConnection);
    }
}

QCoro::Task<> ContentIslandBridge::detach() {
    if (!attached_)
        co_return;
    // Cleared first, so that post() drops whatever the steps below might set off.
    attached_ = false;
    disconnect(engineChanged_);
    disconnect(toolsChanged_);
    disconnect(hostEvents_);
    // Events already queued and module loads in flight belong to this
    // attachment and must not act after it.
    guard_.invalidate();
    const std::int64_t questionId = currentQuestionId();
    auto pending = std::exchange(pendingSelections_, {});
    // Open selection requests end here with an empty answer instead of waiting for their deadline.
    for (auto &[number, completion] : pending) {
        Outcome<IslandSelection> outcome;
        outcome.setValue(IslandSelection{questionId, std::nullopt});
        completion->settle(std::move(outcome));
    }
    co_return;
}

// Asks the page for its selected text and waits for the reply or the deadline, whichever comes
// first. Each request has its own number, which the reply repeats, so several can be open at once.
// The result has no text if the page is not initialised, the time runs out or the bridge goes
// away.
QCoro::Task<IslandSelection> ContentIslandBridge::requestSelection() {
    const std::int64_t questionId = currentQuestionId();
    if (!initSent_)
        co_return IslandSelection{questionId, std::nullopt};
    const std::int64_t number = ++selectionCounter_;
    auto completion = std::make_shared<Completion<IslandSelection>>();
    // Registered before the message goes out, so that the reply finds its entry.
    pendingSelections_[number] = completion;
    post(island::SelectionGetMessage{number});
    auto alive = guard_.token();
    const TimerHandle deadline =
        timers_.schedule(kSelectionTimeout, [this, alive, number, questionId, completion] {
            // The timer can fire after the bridge is gone, so the map is touched only while its
            // owner exists. The completion is shared and can be settled either way.
            if (alive.ownerExists())
                pendingSelections_.erase(number);
            Outcome<IslandSelection> outcome;
            outcome.setValue(IslandSelection{questionId, std::nullopt});
            completion->settle(std::move(outcome));
        });
    co_await *completion;
    // Only locals are used after the wait, because the destructor also settles open requests and
    // the bridge may no longer exist here.
    co_return completion->outcome().get();
}

// Only asks the page to make the change; the engine is not touched. Annotations reach the engine
// through applyAnnotations, when the page reports its changed list.
void ContentIslandBridge::applyAnnotation(std::string_view op,
                                          std::optional<std::string> selectionId,
                                          std::optional<std::string> annotationId,
                                          std::optional<HighlightColor> colour,
                                          std::optional<UnderlineStyle> underline) {
    if (!initSent_)
        return;
    std::optional<std::string> colourName;
    if (colour)
        colourName = std::string(toWire(*colour));
    std::optional<std::string> underlineName;
    if (underline)
        underlineName = std::string(toWire(*underline));
    post(island::AnnotApplyMessage{std::move(selectionId), std::move(annotationId), std::string(op),
                                   std::move(colourName), std::move(underlineName)});
}

QCoro::Task<> ContentIslandBridge::releaseFocus() {
    post(island::FocusReleaseMessage{});
    auto released = host_.releaseFocus();
    co_await std::move(released);
}

// The lighter counterpart of sync() for tool changes: they can alter what covers the page or how
// much room the calculator needs, but not the state of a question.
void ContentIslandBridge::refresh() {
    if (!initSent_ || !attached_)
        return;
    updateVisibility();
    sendViewDifference();
}

void ContentIslandBridge::post(std::shared_ptr<const island::IslandMessage> message) {
    if (!attached_ || host_.state() == island::IslandHostState::disposed)
        return;
    if (qobject_cast<island::UnavailableIslandHost *>(&host_) != nullptr)
        return;
    host_.post(std::move(message));
}

void ContentIslandBridge::log(const std::string &category, const std::string &text) const {
    if (hooks_.log)
        hooks_.log(category, text);
}

// Forgets everything the page was told, so that the next init starts from nothing and sends it all
// again. Used before each init and after a crash, when the page has lost its own state as well.
void ContentIslandBridge::reset() {
    initSent_ = false;
    moduleLoading_ = false;
    applyingIslandChange_ = false;
    // A load still reading images ends without posting anything.
    ++loadGeneration_;
    loadedModuleId_.reset();
    shownQuestionId_.reset();
    shownIndex_.reset();
    sentStates_.clear();
    lastView_.reset();
    lastVisibility_.reset();
}

void ContentIslandBridge::sendInit() {
    reset();
    initSent_ = true;
    const BridgeView view = currentView();
    // Only the exact subject "MATH" selects the math layout; any other value is sent as "rw".
    const bool math = engine_.testInfoOrDefault().subject == "MATH";
    post(island::InitMessage{"exam", engine_.kind() == ExamKind::midterm ? "midterm" : "pastpaper",
                             math ? "math" : "rw", "native", view.zoom, view.split,
                             view.highlighterOn, view.eliminatorOn, view.calcReservePx});
    // Must be set before sync(), which compares the current view with it and would send no view
    // changes at all while it is empty.
    lastView_ = view;
    // Init has no lock field; the page learns it right after.
    post(island::ViewSetMessage{std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                view.inputLocked, std::nullopt});
    sync();
}

// Brings the page up to the engine's state and can be called at any time: it returns early before
// init and posts nothing when nothing has changed. Visibility comes first because it matters even
// without questions.
void ContentIslandBridge::sync() {
    if (!initSent_ || !attached_)
        return;
    updateVisibility();
    if (engine_.questions().empty())
        return;
    const std::int64_t moduleId = engine_.currentModuleId().value_or(0);
    if (loadedModuleId_ == moduleId) {
        // This module was loaded before, but another load is running. Going from module 1 to 2 and
        // back during the load of 2 ends here; when that load finishes it calls sync(), which
        // finds 2 loaded and 1 wanted and loads 1 again.
        if (moduleLoading_)
            return;
        // A different id or position needs the whole question; otherwise a patch of what changed
        // is enough.
        if (shownQuestionId_ != currentQuestionId() || shownIndex_ != engine_.currentIndex())
            showQuestion();
        else if (!applyingIslandChange_)
            patchShownQuestion();
    } else if (!moduleLoading_) {
        // Only one load runs at a time. If the engine moves on meanwhile, the sync() at the end of
        // the running load notices the other id and starts the next one.
        startDetached(loadModule(moduleId), [this, alive = guard_.token()](std::exception_ptr e) {
            if (alive)
                log("island", "module load failed: " + describeFailure(e));
        });
    }
    sendViewDifference();
}

void ContentIslandBridge::updateVisibility() {
    const bool covered = hooks_.islandCovered && hooks_.islandCovered();
    const bool visible = engine_.phase() == ExamPhase::running && !covered;
    // lastVisibility_ is empty after a reset, so the first call then always reaches the host;
    // later ones do so only on a change.
    if (lastVisibility_ == visible)
        return;
    lastVisibility_ = visible;
    startDetached(host_.setVisible(visible), [this, alive = guard_.token()](std::exception_ptr e) {
        if (alive)
            log("island", "setVisible failed: " + describeFailure(e));
    });
}

// Sends the complete state of the current question and records it as the base for later patches.
// It needs at least one question, which sync() has checked.
void ContentIslandBridge::showQuestion() {
    const Question &question = engine_.currentQuestion();
    const BridgeQuestionState state = BridgeQuestionState::of(engine_, question.id);
    post(island::QuestionShowMessage{
        question.id, engine_.currentIndex(), static_cast<std::int64_t>(engine_.questions().size()),
        state.answer, state.eliminated, state.flagged,
        island::annotationSetFromAnnotations(engine_.annotationsFor(question.id)), std::nullopt,
        std::nullopt});
    shownQuestionId_ = question.id;
    shownIndex_ = engine_.currentIndex();
    sentStates_[question.id] = state;
}

void ContentIslandBridge::patchShownQuestion() {
    if (!shownQuestionId_)
        return;
    const std::int64_t questionId = *shownQuestionId_;
    const BridgeQuestionState next = BridgeQuestionState::of(engine_, questionId);
    // Stays empty when nothing was recorded for this question, which is not the same as a recorded
    // state without an answer.
    std::optional<BridgeQuestionState> previous;
    if (const auto found = sentStates_.find(questionId); found != sentStates_.end())
        previous = found->second;
    auto patch = statePatchBetween(questionId, previous, next);
    if (!patch)
        return;
    post(std::move(*patch));
    sentStates_[questionId] = next;
}

void ContentIslandBridge::sendViewDifference() {
    if (!initSent_ || !attached_ || !lastView_)
        return;
    const BridgeView view = currentView();
    auto update = viewSetBetween(*lastView_, view);
    if (!update)
        return;
    post(std::move(*update));
    lastView_ = view;
}

// Posts the questions at once and the images when all reads have ended; only then does sync() show
// a question. The generation number marks this load, so that a reset in the meantime makes it end
// quietly.
QCoro::Task<> ContentIslandBridge::loadModule(std::int64_t moduleId) {
    const std::uint64_t generation = ++loadGeneration_;
    moduleLoading_ = true;
    post(island::moduleLoadFromQuestions(moduleId, engine_.questions()));
    // The page now holds fresh questions, so what was shown or sent before no longer counts and
    // the next question goes out in full.
    shownQuestionId_.reset();
    shownIndex_.reset();
    sentStates_.clear();

    auto alive = guard_.token();
    const std::vector<std::string> keys = engine_.mediaKeys();
    // Every read starts before the first is awaited.
    std::vector<QCoro::Task<Outcome<std::optional<MediaBlob>>>> reads;
    reads.reserve(keys.size());
    for (const std::string &key : keys)
        reads.push_back(awaitOutcome([this, key] { return engine_.mediaFor(key); }));
    std::vector<std::optional<MediaBlob>> images;
    images.reserve(keys.size());
    for (std::size_t i = 0; i < reads.size(); ++i) {
        auto outcome = co_await std::move(reads[i]);
        // Checked after every wait, before the log or any other member is used, since the bridge
        // may have been destroyed in between.
        if (!alive.ownerExists())
            co_return;
        if (const auto failure = outcome.failure()) {
            log("media", "image " + keys[i] + " failed: " + describeFailure(failure));
            // An empty entry keeps images and keys aligned: putImages pairs them by index.
            images.emplace_back();
        } else {
            images.push_back(outcome.take());
        }
    }
    // If this load has number 1 and a reset raised the counter to 2, it stops here. It leaves
    // moduleLoading_ alone, because a newer load may have set it.
    if (!alive || generation != loadGeneration_ || !attached_)
        co_return;
    putImages(images, keys);
    // Both fields must be set before sync(). With the old id it would start another load, and with
    // moduleLoading_ still true it would not show the question.
    loadedModuleId_ = moduleId;
    moduleLoading_ = false;
    sync();
}

void ContentIslandBridge::putImages(const std::vector<std::optional<MediaBlob>> &images,
                                    const std::vector<std::string> &keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto &image = images[i];
        // A bad image is logged and skipped, and the remaining ones are still sent.
        if (!image) {
            log("media", "image " + keys[i] + " is missing");
        } else if (!isAllowedImageType(image->contentType)) {
            log("media", "image " + keys[i] + " has unsupported type " + image->contentType);
        } else {
            // The bytes travel as base64 text, which grows them by a third: 300 bytes become 400
            // characters.
            const QByteArray encoded = image->bytes.toBase64();
            post(island::MediaPutMessage{image->key, image->contentType,
                                         std::string(encoded.constData(), encoded.size())});
        }
    }
}

BridgeView ContentIslandBridge::currentView() const {
    BridgeView view;
    view.zoom = engine_.zoom();
    view.split = engine_.split();
    view.highlighterOn = engine_.highlighterOn();
    view.eliminatorOn = engine_.eliminatorOn();
    view.inputLocked = engine_.isReadOnly();
    // Without a hook no room is reserved for the calculator.
    view.calcReservePx = hooks_.calculatorReserve ? hooks_.calculatorReserve() : 0.0;
    return view;
}

std::int64_t ContentIslandBridge::currentQuestionId() const {
    // Zero stands for no question; the engine is asked for its current one only when the list is
    // not empty.
    return engine_.questions().empty() ? 0 : engine_.currentQuestion().id;
}

bool ContentIslandBridge::belongsToCurrentModule(std::int64_t questionId) const {
    const auto &questions = engine_.questions();
    return std::any_of(questions.begin(), questions.end(), [questionId](const Question &question) {
        return question.id == questionId;
    });
}

void ContentIslandBridge::onEvent(const island::IslandEvent &event) {
    if (!attached_)
        return;
    auto alive = guard_.token();
    // The event is copied and handled on a later turn, so the host never finds the bridge changing
    // things in the middle of its own signal.
    QMetaObject::invokeMethod(
        this,
        [this, alive, event] {
            // Both checks are needed: after a detach and a new attach, attached_ is true again,
            // but the token of an event from the earlier attachment is not valid.
            if (!alive || !attached_)
                return;
            try {
                handleEvent(event);
            } catch (...) {
                // Exceptions must not escape into Qt's event loop, so one bad message is logged
                // and the next is still handled.
                log("island", "handling " + event.text() +
                                  " failed: " + describeFailure(std::current_exception()));
            }
        },
        Qt::QueuedConnection);
}

void ContentIslandBridge::handleEvent(const island::IslandEvent &event) {
    switch (event.kind()) {
    case island::IslandEvent::Kind::crashed:
        log("island", "content island crashed: " + event.reason());
        // With initSent_ cleared, sync(), refresh() and applyAnnotation() do nothing until the
        // page says ready again.
        reset();
        return;
    case island::IslandEvent::Kind::dropped:
        log("island", "dropped message: " + event.reason());
        return;
    case island::IslandEvent::Kind::message:
        handleMessage(*event.message());
        return;
    }
}

// Each cast relies on the type string just compared. A type without a branch here is ignored.
void ContentIslandBridge::handleMessage(const island::IslandMessage &message) {
    using namespace island;
    const std::string_view type = message.type();
    if (type == ReadyMessage::kType) {
        sendInit();
    } else if (type == ModuleLoadedMessage::kType) {
        const auto &loaded = static_cast<const ModuleLoadedMessage &>(message);
        if (!loaded.failed().empty())
            log("island", "module " + std::to_string(loaded.moduleId()) + ": questions " +
                              joinIds(loaded.failed()) + " failed to render");
    } else if (type == AnswerChooseMessage::kType) {
        const auto &choose = static_cast<const AnswerChooseMessage &>(message);
        applyFromIsland(choose.qid(), [&] { engine_.setAnswer(choose.qid(), choose.key()); });
    } else if (type == AnswerInputMessage::kType) {
        const auto &input = static_cast<const AnswerInputMessage &>(message);
        applyFromIsland(input.qid(), [&] {
            // An emptied input field means no answer, so the stored one is removed rather than
            // replaced by an empty text.
            if (input.value().empty())
                engine_.clearAnswer(input.qid());
            else
                engine_.setAnswer(input.qid(), input.value());
        });
    } else if (type == AnswerEliminateMessage::kType) {
        const auto &eliminate = static_cast<const AnswerEliminateMessage &>(message);
        applyFromIsland(eliminate.qid(), [&] {
            // The page names the state it wants, but the engine can only toggle. If the choice is
            // already eliminated and the page says on, toggling would undo it, so nothing is done.
            const bool present = engine_.eliminatedFor(eliminate.qid()).count(eliminate.key()) > 0;
            if (present != eliminate.on())
                engine_.toggleElimination(eliminate.qid(), eliminate.key());
        });
    } else if (type == FlagToggleMessage::kType) {
        const auto &flag = static_cast<const FlagToggleMessage &>(message);
        applyFromIsland(flag.qid(), [&] { engine_.toggleFlag(flag.qid()); });
    } else if (type == EliminatorToggleMessage::kType) {
        // The page has already painted the new mode; if the engine refuses,
        // the view difference sends the old one back.
        if (lastView_)
            lastView_ = lastView_->withEliminatorOn(!lastView_->eliminatorOn);
        // lastView_ is changed before this call because the engine's change signal leads to
        // sync(), which compares against it. Going from off to on, an engine that agrees leaves no
        // difference to send; one that stays off differs and gets its value posted.
        engine_.toggleEliminator();
        sendViewDifference();
    } else if (type == SplitChangedMessage::kType) {
        const auto &split = static_cast<const SplitChangedMessage &>(message);
        if (lastView_)
            lastView_ = lastView_->withSplit(split.split());
        // Works like the eliminator: the page already shows its split, and only a different value
        // kept by the engine is sent back.
        engine_.setSplit(split.split());
        sendViewDifference();
    } else if (type == AnnotChangedMessage::kType) {
        applyAnnotations(static_cast<const AnnotChangedMessage &>(message));
    } else if (type == SelectionMessage::kType) {
        if (hooks_.selectionMade)
            hooks_.selectionMade(static_cast<const SelectionMessage &>(message));
    } else if (type == SelectionClearMessage::kType) {
        if (hooks_.selectionCleared)
            hooks_.selectionCleared();
    } else if (type == AnnotClickMessage::kType) {
        if (hooks_.annotationClicked)
            hooks_.annotationClicked(static_cast<const AnnotClickMessage &>(message));
    } else if (type == SelectionCurrentMessage::kType) {
        completeSelection(static_cast<const SelectionCurrentMessage &>(message));
    } else if (type == KeyMessage::kType) {
        if (hooks_.keyPressed)
            hooks_.keyPressed(static_cast<const KeyMessage &>(message).key());
    } else if (type == FocusMessage::kType) {
        if (hooks_.focusChanged)
            hooks_.focusChanged(static_cast<const FocusMessage &>(message).inIsland());
    } else if (type == ErrorMessage::kType) {
        const auto &error = static_cast<const ErrorMessage &>(message);
        log("island:" + error.where(), error.message());
    }
    // "question.shown" and the calculator's messages need nothing here.
}

// Runs a change the page asked for and answers with the question's full state. The page may
// already have painted its own idea of the result, and comparing with the last sent state would
// miss a change the engine refused.
void ContentIslandBridge::applyFromIsland(std::int64_t questionId,
                                          const std::function<void()> &action) {
    // The engine's own notifications during the action send no partial
    // patch; the full one follows.
    applyingIslandChange_ = true;
    try {
        if (belongsToCurrentModule(questionId))
            action();
    } catch (...) {
        // Left set, the flag would stop sync() from patching the shown question from then on. The
        // exception goes on to onEvent, which logs it.
        applyingIslandChange_ = false;
        throw;
    }
    applyingIslandChange_ = false;
    // A question that is not on screen needs no patch, as showQuestion() sends its whole state
    // when its turn comes.
    if (shownQuestionId_ != questionId)
        return;
    const BridgeQuestionState state = BridgeQuestionState::of(engine_, questionId);
    post(fullStatePatch(questionId, state));
    sentStates_[questionId] = state;
}

void ContentIslandBridge::applyAnnotations(const island::AnnotChangedMessage &message) {
    // A late message about a question of another module is dropped.
    if (!belongsToCurrentModule(message.qid()))
        return;
    std::vector<Annotation> annotations;
    annotations.reserve(message.list().size());
    for (const auto &wire : message.list())
        annotations.push_back(annotationFrom(wire));
    // The converted list is handed over in one call, together with the container it belongs to.
    engine_.setAnnotations(message.qid(), fromWire<AnnotationContainer>(message.container()),
                           std::move(annotations));
}

void ContentIslandBridge::completeSelection(const island::SelectionCurrentMessage &message) {
    const auto found = pendingSelections_.find(message.req());
    // An unknown number belongs to a request that the deadline or an earlier reply has already
    // ended.
    if (found == pendingSelections_.end())
        return;
    // The copy keeps the completion alive once its entry is erased. The entry goes first because
    // settling can resume code that changes the map.
    auto completion = found->second;
    pendingSelections_.erase(found);
    Outcome<IslandSelection> outcome;
    outcome.setValue(IslandSelection{message.qid(), message.text()});
    completion->settle(std::move(outcome));
}

} // namespace quorlan::sitting
