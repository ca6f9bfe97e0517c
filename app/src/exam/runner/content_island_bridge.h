#pragma once

#include "core/async/completion.h"
#include "core/async/life_guard.h"
#include "core/clock/timer_scheduler.h"
#include "core/models/annotation.h"
#include "exam/engine/session/exam_session.h"
#include "exam/runner/content_island_bridge_state.h"
#include "exam/runner/content_island_bridge_view.h"
#include "island/island_event.h"
#include "island/island_host.h"
#include "island_messages.h"

#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace quorlan::sitting {

class RunnerTools;

// What the page reports as selected when asked: the question and the
// selected text (none when nothing is selected or the page did not answer).
struct IslandSelection {
    std::int64_t qid = 0;
    std::optional<std::string> text;

    bool operator==(const IslandSelection &) const = default;
};

// How the bridge reaches the runner around it. Every callback may be left
// empty; an empty reserve counts as 0 and an empty cover as not covered.
struct ContentIslandBridgeHooks {
    // Width the page keeps free for the calculator panel (0, 500 or 760).
    std::function<double()> calculatorReserve;
    // True while a screen covers the island, which must then be hidden.
    std::function<bool()> islandCovered;
    std::function<void(const island::SelectionMessage &)> selectionMade;
    std::function<void()> selectionCleared;
    std::function<void(const island::AnnotClickMessage &)> annotationClicked;
    std::function<void(const std::string &key)> keyPressed;
    std::function<void(bool inIsland)> focusChanged;
    std::function<void(const std::string &category, const std::string &text)> log;
};

// Keeps the content page in step with the exam engine during a sitting. The
// engine owns every answer, flag, elimination, annotation and view setting;
// the page only shows them. The bridge initialises the page when it says
// ready, loads each module's questions and images, shows the current
// question and then tells the page only what changed. The page's requests
// become engine calls, after which the engine's resulting state of the
// question goes back in full, so the page shows what the engine holds even
// when the engine refused or adjusted the change.
//
// One bridge per runner: attach at start, detach at the end. UI thread only.
// Host events are handled on a later turn of the loop, so an engine change
// made for one message never runs inside the host's delivery.
class ContentIslandBridge : public QObject {
    Q_OBJECT

public:
    // A selection request the page leaves unanswered this long yields no text.
    static constexpr std::chrono::milliseconds kSelectionTimeout{400};

    // The engine, host, tools and timers must outlive the bridge.
    ContentIslandBridge(ExamSession &engine, island::IslandHost &host, RunnerTools &tools,
                        TimerScheduler &timers, ContentIslandBridgeHooks hooks,
                        QObject *parent = nullptr);
    ~ContentIslandBridge() override;

    bool isAttached() const { return attached_; }
    bool initSent() const { return initSent_; }

    void attach();
    // Stops listening and completes every open selection request without text.
    QCoro::Task<> detach();

    // The page's current selection, or the current question and no text
    // when the page is not initialised or does not answer in time.
    QCoro::Task<IslandSelection> requestSelection();
    // Asks the page to highlight, underline or remove a selection or an
    // annotation; ignored before the page is initialised.
    void applyAnnotation(std::string_view op, std::optional<std::string> selectionId,
                         std::optional<std::string> annotationId = std::nullopt,
                         std::optional<HighlightColor> colour = std::nullopt,
                         std::optional<UnderlineStyle> underline = std::nullopt);
    // Takes the keyboard back from the page to the application.
    QCoro::Task<> releaseFocus();

    // Brings visibility and the view up to date (a tool changed).
    void refresh();

private:
    void post(std::shared_ptr<const island::IslandMessage> message);
    template <typename M> void post(M message) {
        post(std::make_shared<const M>(std::move(message)));
    }
    void log(const std::string &category, const std::string &text) const;

    void reset();
    void sendInit();
    void sync();
    void updateVisibility();
    void showQuestion();
    void patchShownQuestion();
    void sendViewDifference();
    QCoro::Task<> loadModule(std::int64_t moduleId);
    void putImages(const std::vector<std::optional<MediaBlob>> &images,
                   const std::vector<std::string> &keys);

    BridgeView currentView() const;
    std::int64_t currentQuestionId() const;
    bool belongsToCurrentModule(std::int64_t questionId) const;

    void onEvent(const island::IslandEvent &event);
    void handleEvent(const island::IslandEvent &event);
    void handleMessage(const island::IslandMessage &message);
    void applyFromIsland(std::int64_t questionId, const std::function<void()> &action);
    void applyAnnotations(const island::AnnotChangedMessage &message);
    void completeSelection(const island::SelectionCurrentMessage &message);

    ExamSession &engine_;
    island::IslandHost &host_;
    RunnerTools &tools_;
    TimerScheduler &timers_;
    ContentIslandBridgeHooks hooks_;

    bool attached_ = false;
    bool initSent_ = false;
    bool moduleLoading_ = false;
    bool applyingIslandChange_ = false;
    std::uint64_t loadGeneration_ = 0;
    std::optional<std::int64_t> loadedModuleId_;
    std::optional<std::int64_t> shownQuestionId_;
    std::optional<std::int64_t> shownIndex_;
    std::map<std::int64_t, BridgeQuestionState> sentStates_;
    std::optional<BridgeView> lastView_;
    std::optional<bool> lastVisibility_;
    std::int64_t selectionCounter_ = 0;
    std::map<std::int64_t, std::shared_ptr<Completion<IslandSelection>>> pendingSelections_;

    QMetaObject::Connection engineChanged_;
    QMetaObject::Connection toolsChanged_;
    QMetaObject::Connection hostEvents_;
    // Ends the tasks and deferred events of an earlier attachment.
    LifeGuard guard_;
};

} // namespace quorlan::sitting
