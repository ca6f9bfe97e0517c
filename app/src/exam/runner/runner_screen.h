#pragma once

#include "core/native_bridge/native_records.h"
#include "exam/engine/session/save_and_exit_result.h"
#include "exam/runner/runner_keys.h"
#include "exam/runner/runner_screen_exit.h"
#include "exam/runner/runner_screen_link.h"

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
class FullscreenWindowControls;
class ExamFooter;
class ExamHeader;
class LowBatteryBanner;
class MoreMenuButton;
class MoreMenuPanel;
class QuestionNavigator;
class RunnerToastFeed;
class RunnerToastLayer;
class RunnerToasts;
class RunnerTools;

// The screen a student sits a module on: header and timer, the content
// island, the footer, the navigator and more menu over them, the status
// screens between modules, and the toasts on top. It holds no exam logic:
// it shows the session it is given, forwards the student's actions to it and
// tells its owner once when the sitting ends. The keyboard stays with the
// runner (its own focus) unless a press on the content island hands it to
// the page; keys no control takes become the exam's shortcuts.
class ExamRunnerScreen : public QWidget {
    Q_OBJECT

public:
    struct Options {
        // Makes the island link; none runs the runner without one.
        RunnerIslandLinkFactory makeLink{};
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onSession();
    void rebuild();
    void rebuildStatus();
    void rebuildOverlays();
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
    Options options_;
    RunnerTools *tools_;
    RunnerToasts *toasts_;
    RunnerToastFeed *feed_;
    std::unique_ptr<RunnerIslandLink> link_;

    QWidget *page_;
    ExamHeader *header_;
    MoreMenuButton *moreButton_;
    LowBatteryBanner *lowBattery_;
    QWidget *islandBox_;
    ExamFooter *footer_;
    QPointer<QWidget> status_;
    QString statusKey_;
    QPointer<CheckYourWorkPage> review_;
    QPointer<QuestionNavigator> navigator_;
    QPointer<MoreMenuPanel> morePanel_;
    RunnerToastLayer *toastLayer_;
    QPointer<QWidget> blocking_;

    bool disposed_ = false;
    bool starting_ = false;
    bool submitting_ = false;
    bool saving_ = false;
    std::optional<SaveAndExitResult> savedOffline_;
    bool exitReported_ = false;
    bool contentFocused_ = false;
    std::optional<std::int64_t> moduleKey_;
    // One press reaches the filter once per widget it travels through.
    QPoint lastPressAt_;
    quint64 lastPressTime_ = 0;
};

} // namespace quorlan::sitting
