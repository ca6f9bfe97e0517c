#pragma once

#include "features/midterm/midterm_flow_view.h"
#include "features/midterm/midterm_status_update.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace quorlan {

class MidtermEngine;
class MidtermFlowController;
class MidtermRunningView;
class NativeBridge;
class TimerScheduler;

// What the sitting's runner builder gets for the running view.
struct MidtermRunnerSlots {
    std::shared_ptr<MidtermEngine> engine;
};

// The sitting's part of the flow: how the runner is built and what the
// flow's leave, report, update and download buttons do.
struct MidtermFlowActions {
    std::function<QWidget *(const MidtermRunnerSlots &)> buildRunner;
    std::function<void()> exit;
    std::function<void()> openReport;
    MidtermUpdateRequiredScreen::UpdateAction updateNow;
    // None when there is no installer to offer.
    std::function<void()> downloadInstaller;
};

// Shows the page of the flow's current view and keeps the computer awake
// while the midterm needs it. A change of view (by its identity key) builds
// a fresh page; a notification inside one view updates the page in place.
// When first shown it asks the server to prepare unless the engine holds a
// reply already. Leaving through any of its buttons releases the lock and
// lets the computer sleep again before the sitting's exit runs. UI thread.
class MidtermFlow : public QWidget {
    Q_OBJECT

public:
    // Everything given must outlive the host.
    MidtermFlow(MidtermFlowController &controller, NativeBridge &native, TimerScheduler &timers,
                MidtermFlowActions actions, QWidget *parent = nullptr);
    ~MidtermFlow() override;

    bool keepsAwake() const { return awake_; }
    bool hasExited() const { return exited_; }
    // The identity key of the page on show; empty before the first.
    std::string_view pageKey() const { return pageKey_; }
    QWidget *page() const { return page_; }

    // Builds the page of the current view afresh (the sitting's inputs to
    // it changed).
    void rebuildPage();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onChanged();
    void syncAwake();
    void setAwake(bool on);
    void exit();
    QWidget *buildPage(MidtermView view);
    void updatePage(MidtermView view);
    std::optional<QString> waitingNote(MidtermView view) const;

    MidtermFlowController &controller_;
    NativeBridge &native_;
    TimerScheduler &timers_;
    MidtermFlowActions actions_;
    bool started_ = false;
    bool awake_ = false;
    bool exited_ = false;
    std::string_view pageKey_;
    QPointer<QWidget> page_;
    MidtermRunningView *running_ = nullptr;
    QMetaObject::Connection listener_;
};

} // namespace quorlan
