#pragma once

#include "core/async/completion.h"
#include "core/async/life_guard.h"
#include "core/clock/clock.h"
#include "core/clock/monotonic_clock.h"
#include "core/clock/timer_handle.h"
#include "core/clock/timer_scheduler.h"
#include "island/harness/harness_lockdown.h"
#include "island/harness/harness_module.h"
#include "island/harness/harness_power_event.h"
#include "island/harness/harness_timings.h"
#include "island/island_host_factory.h"
#include "island_messages.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <string>
#include <vector>

namespace quorlan::island {

enum class HarnessPhase {
    starting,    // the island is being opened
    running,     // a timing run is under way
    interactive, // the tester drives the island
    failed,      // the island did not start; final
};

// What the report says about the computer and the build; fixed per run.
struct HarnessEnvironment {
    std::string platform;
    std::string osVersion;
    // The first word of the UI toolkit's version text.
    std::string qtVersion;
    bool releaseMode = false;
    // The renderer that start-up chose; shown on the screen and reported.
    std::string renderer;

    // This process on this computer.
    static HarnessEnvironment current();
};

// The first view of the harness window, for the report.
struct HarnessDisplay {
    double devicePixelRatio = 1.0;
    double physicalWidth = 0;
    double physicalHeight = 0;
};

// What the harness needs from its surroundings.
struct HarnessServices {
    IslandHostMaker hostFactory;
    // None when the native library is not there.
    std::unique_ptr<HarnessLockdown> lockdown;
    // Where the report and the island image are written.
    QString outputFolder;
    // Waits and timers; must outlive the controller.
    TimerScheduler &timers;
    // The stopwatch of every figure; must outlive the controller.
    MonotonicClock &stopwatch;
    // Wall time of the report and the log; must outlive the controller.
    Clock &clock;
    // The installed browser runtime's version, or none; may be left empty.
    std::function<QCoro::Task<std::optional<QString>>()> runtimeVersion;
};

// The island test harness: opens one content island, times how fast it loads
// modules and shows questions, stands in for the exam engine by echoing every
// answer, flag and elimination back to it, records every failure, and lets
// a tester drive it. changed() tells the screen to redraw. UI thread only.
class HarnessController final : public QObject {
    Q_OBJECT

public:
    static constexpr int kStepsPerSubject = 40;
    static constexpr std::chrono::seconds kMessageWait{5};
    static constexpr std::chrono::seconds kReadyWait{30};
    static constexpr std::chrono::seconds kPowerCheckDelay{2};
    static constexpr std::chrono::seconds kHeartbeatInterval{3};
    static constexpr std::chrono::seconds kLockdownAutoRelease{120};
    static constexpr int kLogLimit = 200;
    static constexpr std::size_t kPendingShowLimit = 200;
    static constexpr const char *kResultsFile = "quorlan-s1.json";
    static constexpr const char *kPreviewFile = "quorlan-s1-island.png";

    // Builds the two built-in modules; a missing fixture or one without a
    // module with questions throws.
    explicit HarnessController(HarnessServices services, QObject *parent = nullptr);
    ~HarnessController() override;

    // ---- operations
    QCoro::Task<> start();
    QCoro::Task<> loadModule(std::size_t moduleIndex, SubjectTimings *timings = nullptr);
    // (milliseconds, the island's milliseconds), or none without an answer.
    QCoro::Task<std::optional<std::pair<double, double>>> showQuestion(std::size_t index);
    // The first island message of `type` that meets `predicate`, sending
    // with `send` once the wait is registered; none after the message wait.
    QCoro::Task<std::shared_ptr<const IslandMessage>>
    waitFor(std::string_view type, std::function<bool(const IslandMessage &)> predicate,
            std::function<void()> send);
    QCoro::Task<> timeSubject(std::size_t moduleIndex);
    QCoro::Task<> nextQuestion();
    QCoro::Task<> previousQuestion();
    QCoro::Task<> selectModule(std::size_t moduleIndex);
    QCoro::Task<> rerunTiming();
    void setZoom(double zoom);
    void toggleHighlighter();
    void highlightSelection();
    void toggleLockdown();
    // The path written, or none (a problem says why).
    std::optional<QString> writeResults();
    QCoro::Task<> savePreview();
    void setChecklistItem(const std::string &id, bool ticked);
    void setNotes(QString notes) { notes_ = std::move(notes); }
    // One call on the program's power channel, by its method name.
    void onPowerCall(const std::string &method);
    // Ends the harness; a second call does nothing.
    void dispose();

    // The report as it would be written now.
    Json resultsJson() const;

    // ---- state the screen and the report read
    void setEnvironment(HarnessEnvironment environment) { environment_ = std::move(environment); }
    const HarnessEnvironment &environment() const { return environment_; }
    void setDisplay(std::optional<HarnessDisplay> display) { display_ = display; }
    const std::optional<HarnessDisplay> &display() const { return display_; }

    HarnessPhase phase() const { return phase_; }
    const QString &statusText() const { return statusText_; }
    const std::deque<QString> &log() const { return log_; }
    const std::vector<QString> &problems() const { return problems_; }
    const std::vector<HarnessPowerEvent> &powerEvents() const { return powerEvents_; }
    const std::vector<std::pair<std::string, bool>> &checklist() const { return checklist_; }
    const QString &notes() const { return notes_; }
    Instant startedAt() const { return startedAt_; }
    std::optional<double> hostOpenMs() const { return hostOpenMs_; }
    std::optional<double> pageReadyMs() const { return pageReadyMs_; }
    const std::optional<std::string> &islandBuild() const { return islandBuild_; }
    const std::optional<QString> &webviewVersion() const { return webviewVersion_; }
    const std::vector<std::pair<std::string, SubjectTimings>> &subjectTimings() const {
        return subjectTimings_;
    }
    int crashes() const { return crashes_; }
    int droppedMessages() const { return droppedMessages_; }
    const std::optional<QString> &resultsPath() const { return resultsPath_; }
    const std::optional<QString> &previewPath() const { return previewPath_; }
    qint64 previewBytes() const { return previewBytes_; }
    const std::vector<HarnessModule> &modules() const { return modules_; }
    std::size_t moduleIndex() const { return moduleIndex_; }
    std::size_t questionIndex() const { return questionIndex_; }
    bool highlighterOn() const { return highlighterOn_; }
    bool eliminatorOn() const { return eliminatorOn_; }
    double zoom() const { return zoom_; }
    const std::map<std::int64_t, std::string> &answers() const { return answers_; }
    const std::set<std::int64_t> &flagged() const { return flagged_; }
    const std::map<std::int64_t, std::set<std::string>> &eliminated() const { return eliminated_; }
    const std::optional<SelectionMessage> &lastSelection() const { return lastSelection_; }
    IslandHost *host() const { return host_.get(); }
    // The host's class name, without its namespace; none without a host.
    std::optional<std::string> hostClassName() const;
    HarnessLockdown *lockdown() const { return lockdown_.get(); }
    bool lockdownEngaged() const { return lockdownEngaged_; }
    const std::optional<std::string> &lockdownError() const { return lockdownError_; }
    const std::optional<std::string> &precheckText() const { return precheckText_; }
    bool disposed() const { return disposed_; }
    const QString &outputFolder() const { return outputFolder_; }

signals:
    void changed();

private:
    using MessagePtr = std::shared_ptr<const IslandMessage>;
    using MessageCompletion = Completion<MessagePtr>;
    struct Waiter {
        std::function<bool(const IslandMessage &)> matches;
        std::shared_ptr<MessageCompletion> done;
    };

    void onEvent(const IslandEvent &event);
    void handleMessage(const MessagePtr &message);
    void settleShown(const QuestionShownMessage &shown);
    QCoro::Task<> replayContent(std::size_t moduleIndex, std::size_t questionIndex);
    QCoro::Task<> checkAfterPower(std::size_t eventIndex);
    QCoro::Task<> runTimingRun();
    // Back to the first question of the first module for the tester.
    QCoro::Task<> finishTimingRun(QString status);
    void post(std::shared_ptr<const IslandMessage> message);
    void postStatePatch(std::int64_t qid, std::optional<std::string> answer,
                        std::optional<std::vector<std::string>> eliminated,
                        std::optional<bool> flagged);
    void heartbeatTick();
    void autoRelease();
    void addLog(const QString &text);
    void addProblem(const QString &text);
    void fail(const QString &text);
    void notify();
    double elapsedMs(std::chrono::microseconds since) const;
    const HarnessModule &currentModule() const { return modules_[moduleIndex_]; }
    // Runs a task on its own; a failure becomes a problem.
    void runSeparately(QCoro::Task<> task);

    IslandHostMaker hostFactory_;
    std::unique_ptr<HarnessLockdown> lockdown_;
    QString outputFolder_;
    TimerScheduler &timers_;
    MonotonicClock &stopwatch_;
    Clock &clock_;
    std::function<QCoro::Task<std::optional<QString>>()> runtimeVersion_;
    std::vector<HarnessModule> modules_;
    HarnessEnvironment environment_;
    std::optional<HarnessDisplay> display_;

    std::unique_ptr<IslandHost> host_;
    QMetaObject::Connection subscription_;
    HarnessPhase phase_ = HarnessPhase::starting;
    QString statusText_ = QStringLiteral("Starting the island…");
    std::deque<QString> log_;
    std::vector<QString> problems_;
    std::vector<HarnessPowerEvent> powerEvents_;
    std::vector<std::pair<std::string, bool>> checklist_;
    QString notes_;
    Instant startedAt_;
    std::optional<double> hostOpenMs_;
    std::optional<double> pageReadyMs_;
    std::optional<std::string> islandBuild_;
    std::optional<QString> webviewVersion_;
    std::vector<std::pair<std::string, SubjectTimings>> subjectTimings_;
    int crashes_ = 0;
    int droppedMessages_ = 0;
    std::optional<QString> resultsPath_;
    std::optional<QString> previewPath_;
    qint64 previewBytes_ = 0;
    std::size_t moduleIndex_ = 0;
    std::size_t questionIndex_ = 0;
    bool highlighterOn_ = false;
    bool eliminatorOn_ = false;
    double zoom_ = 1.0;
    std::map<std::int64_t, std::string> answers_;
    std::set<std::int64_t> flagged_;
    std::map<std::int64_t, std::set<std::string>> eliminated_;
    std::map<std::int64_t, std::map<std::string, std::vector<IslandAnnotation>>> annotations_;
    std::optional<SelectionMessage> lastSelection_;
    bool lockdownEngaged_ = false;
    std::optional<std::string> lockdownError_;
    std::optional<std::string> precheckText_;
    TimerHandle heartbeatTimer_;
    TimerHandle autoReleaseTimer_;
    bool disposed_ = false;
    bool pageReady_ = false;
    std::shared_ptr<Completion<bool>> readyCompletion_;
    std::vector<std::shared_ptr<Waiter>> waiters_;
    std::int64_t showCounter_ = 0;
    std::deque<std::pair<std::int64_t, std::int64_t>> pendingShows_;
    std::map<std::int64_t, std::shared_ptr<MessageCompletion>> showCompletions_;
    LifeGuard guard_;
};

} // namespace quorlan::island
