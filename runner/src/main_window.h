#pragma once

#include "runner_window.h"
#include "window_placement.h"

#include <QWidget>
#include <chrono>
#include <optional>

class QTimer;

namespace quorlan::runner {

class PlacementStore;

// The program's top-level window: hosts the engine's view, opens where the
// user left it (or 1280 x 800 centred on the primary work area), keeps at
// least 1000 x 640, and saves its placement at every maximise/restore
// switch, when a move or resize has settled, and when it closes. Nothing is
// saved or reported while it has no title bar (full screen).
class MainWindow : public QWidget, public RunnerWindow {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultSettleDelay{400};

    // `settleDelay`: how long moves and resizes must pause before they count
    // as finished.
    MainWindow(QWidget *engineView, PlacementStore &store,
               std::chrono::milliseconds settleDelay = kDefaultSettleDelay);

    // Shows the window, maximised when the saved placement said so.
    void showAtPlacement();

    // The restored rectangle and the maximised state; none without a title bar.
    std::optional<NormalPlacement> normalPlacement() const;

    void focusWindow() override;
    bool enterFullscreen() override;
    bool exitFullscreen() override;
    bool restorePlacement(const NormalPlacement &placement) override;

signals:
    void placementChanged(const quorlan::runner::NormalPlacement &placement);

protected:
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool hasCaption() const;
    void savePlacement();
    void placementSettled();

    PlacementStore &store_;
    QTimer *settle_ = nullptr;
    bool showMaximized_ = false;
    bool isMaximized_ = false;
    struct FullscreenSaved {
        Qt::WindowStates states;
        QRect normal;
    };
    std::optional<FullscreenSaved> beforeFullscreen_;
};

} // namespace quorlan::runner
