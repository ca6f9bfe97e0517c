#pragma once

#include "core/native_bridge/native_records.h"
#include "exam/engine/session/save_and_exit_result.h"
#include "exam/runner/fullscreen_warning.h"
#include "exam/runner/runner_keys.h"
#include "exam/runner/runner_overlays.h"
#include "exam/runner/runner_screen_exit.h"
#include "exam/runner/runner_screen_link.h"
#include "island/island_host_factory.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quorlan {
class ExamSession;
class TimerScheduler;
} // namespace quorlan

namespace quorlan::island {
class IslandHost;
}

namespace quorlan::sitting {

class CheckYourWorkPage;
class FullscreenGuard;
class FullscreenWarning;
class FullscreenWindowControls;
class ExamFooter;
class ExamHeader;
class LowBatteryBanner;
class MoreMenuButton;
class MoreMenuPanel;
class QuestionNavigator;
class RunnerAnnotationFlow;
class RunnerToastFeed;
class RunnerToastLayer;
class RunnerToasts;
class RunnerTools;

// The screen a student sits a module on: header and timer, the content
// island, the footer, the navigator and more menu over them, the status
// screens between modules, the tools' overlays, the toasts, and the
// full-screen warning of a locked practice test on top. It holds no exam logic:
// it shows the session it is given, forwards the student's actions to it and
// tells its owner once when the sitting ends. The keyboard stays with the
// runner (its own focus) unless a press on the content island hands it to
// the page; keys no control takes become the exam's shortcuts.
class ExamRunnerScreen : public QWidget {
    Q_OBJECT

public:
    struct Options {
        // Makes the island link; none links the real content island bridge.
        RunnerIslandLinkFactory makeLink{};
        // Makes the tools' overlays (directions, calculator, reference,
        // notes, shortcuts help, annotation toolbar, report dialog); none
        // runs the runner with its navigator and more menu alone.
        RunnerOverlaysFactory makeOverlays{};
        // Makes island hosts; the runner uses it for the calculator only.
        island::IslandHostMaker islandHostFactory{};
        // The practice sitting passes one, the midterm sitting none.
        std::function<void(const RunnerExit &)> onExit{};
        std::optional<BatteryStatus> battery{};
        // A practice sitting under lockdown: its window's full-screen value
        // and the request that re-enters it. Midterms and unlocked practice
        // tests have none.
        FullscreenWindowControls *windowControls = nullptr;
        // The engine needs an update: shortcuts are off.
        bool updateRequired = false;
        // Drawn above everything (an island-unavailable message); the runner
        // takes it over. Shortcuts are off while it is given.
        QWidget *blockingScreen = nullptr;
        // Diagnostic lines: category, message.
        std::function<void(const QString &, const QString &)> log{};
    };

    // The session, the content host and the timers outlive the runner; the
    // runner opens the host when it is idle and never disposes it.
    ExamRunnerScreen(ExamSession &engine, island::IslandHost &contentHost, TimerScheduler &timers,
                     Options options, QWidget *parent = nullptr);
    ~ExamRunnerScreen() override;

    RunnerTools &tools() const { return *tools_; }
    RunnerToasts &toasts() const { return *toasts_; }
    void setBattery(std::optional<BatteryStatus> battery);

    // The page is shown: the module runs and no save is in flight or done.
    bool pageVisible() const;
    bool contentFocused() const { return contentFocused_; }
    bool calculatorFocused() const { return calculatorFocused_; }
    bool starting() const { return starting_; }
    // Where the directions hang from: the top chrome's bottom edge, measured
    // on each opening.
    double directionsTop() const { return directionsTop_; }
    // The width the content page keeps free for the calculator panel.
    double calculatorReserve() const;
    bool saving() const { return saving_; }
    bool exitReported() const { return exitReported_; }
    const std::optional<SaveAndExitResult> &savedOffline() const { return savedOffline_; }
    std::optional<std::int64_t> moduleKey() const { return moduleKey_; }

    // The student's actions, as the controls run them.
    void startModule();
    void submitModule();
    void saveAndExit();
    void pauseOrResume();
    // Runs one shortcut; false when it was not acted on.
    bool runShortcut(RunnerShortcut shortcut);
    // A key name the content island reported.
    void onIslandKey(const QString &name);
    // A key name the calculator island reported.
    void onCalculatorKey(const std::string &name);
    // The header's Directions button.
    void toggleDirections();
    // The more menu's report entry: the current question, when there is one.
    void openReport();

    // What is on screen now, for the sittings and the tests.
    QWidget *page() const { return page_; }
    QWidget *statusScreen() const { return status_; }
    QWidget *islandBox() const { return islandBox_; }
    ExamHeader *header() const { return header_; }
    ExamFooter *footer() const { return footer_; }
    MoreMenuButton *moreButton() const { return moreButton_; }
    QuestionNavigator *navigator() const { return navigator_; }
    MoreMenuPanel *moreMenu() const { return morePanel_; }
    RunnerToastLayer *toastLayer() const { return toastLayer_; }
    RunnerOverlays *overlays() const { return overlays_.get(); }
    RunnerAnnotationFlow &annotations() const { return *annotations_; }
    FullscreenGuard &fullscreenGuard() const { return *guard_; }
    FullscreenWarning *fullscreenWarning() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onSession();
    void onTools();
    void rebuild();
    void rebuildStatus();
    void rebuildOverlays();
    void rebuildWarning();
    void evaluateGuard();
    RunnerOverlayContext overlayContext();
    static QCoro::Task<std::optional<QString>> selectedText(QPointer<ExamRunnerScreen> self,
                                                            std::int64_t questionId);
    QPointF islandOrigin() const;
    void placeLayers();
    void checkEnd();
    void report(const RunnerExit &exit);
    bool shortcutsAllowed() const;
    bool guardedNext();
    bool guardedBack();
    bool answerChoice(std::size_t position);
    void onPointerDown(const QPoint &globalPos, QWidget *hit);
    void requestRunnerFocus();
    void releaseIslands();
    std::optional<std::int64_t> workOutModuleKey() const;
    void logLine(const QString &category, const QString &message) const;
    QCoro::Task<> runStart();
    QCoro::Task<> runSubmit();
    QCoro::Task<> runSaveAndExit();
    QCoro::Task<> runPauseOrResume();
    QCoro::Task<> openContent();

    ExamSession &engine_;
    island::IslandHost &content_;
    TimerScheduler &timers_;
    Options options_;
    RunnerTools *tools_;
    RunnerToasts *toasts_;
    RunnerToastFeed *feed_;
    std::unique_ptr<RunnerIslandLink> link_;
    std::unique_ptr<RunnerAnnotationFlow> annotations_;
    FullscreenGuard *guard_;

    QWidget *page_;
    ExamHeader *header_;
    MoreMenuButton *moreButton_;
    LowBatteryBanner *lowBattery_;
    QWidget *topChrome_;
    QWidget *islandBox_;
    ExamFooter *footer_;
    QPointer<QWidget> status_;
    QString statusKey_;
    QPointer<CheckYourWorkPage> review_;
    QPointer<QuestionNavigator> navigator_;
    QPointer<MoreMenuPanel> morePanel_;
    RunnerToastLayer *toastLayer_;
    QPointer<FullscreenWarning> warning_;
    QPointer<QWidget> blocking_;
    std::unique_ptr<RunnerOverlays> overlays_;

    bool disposed_ = false;
    bool starting_ = false;
    bool submitting_ = false;
    bool saving_ = false;
    std::optional<SaveAndExitResult> savedOffline_;
    bool exitReported_ = false;
    bool contentFocused_ = false;
    bool calculatorFocused_ = false;
    double directionsTop_ = 84.0;
    std::optional<std::int64_t> moduleKey_;
    // One press reaches the filter once per widget it travels through.
    QPoint lastPressAt_;
    quint64 lastPressTime_ = 0;
};

} // namespace quorlan::sitting
