/*
 * Restores the window's placement on construction and stores it as the user changes it. Moves and
 * resizes restart one timer, whose timeout saves and announces the placement; a maximise switch
 * does both at once, and closing only saves. normalPlacement yields nothing in full screen, which
 * leaves the stored record untouched. showMaximized_ carries the loaded state to showAtPlacement,
 * and isMaximized_ remembers the last state seen so that real switches can be told apart.
 */
#include "main_window.h"

#include "placement_store.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace quorlan::runner {

namespace {

// Queried on each call, because screens can come and go while the program runs.
std::vector<ScreenArea> screenAreas() {
    std::vector<ScreenArea> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.push_back({screen->geometry(), screen->availableGeometry()});
    return areas;
}

} // namespace

MainWindow::MainWindow(QWidget *engineView, PlacementStore &store,
                       std::chrono::milliseconds settleDelay)
    : store_(store)
    , settle_(new QTimer(this)) {
    setObjectName(QStringLiteral("runner.mainWindow"));
    setWindowTitle(QStringLiteral("Quorlan"));
    setMinimumSize(kMinimumWindowSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(fitCentredInWorkArea(screen->availableGeometry()));
    else
        resize(kDefaultWindowSize);
    // A record that is missing or not usable on the present screens leaves the default geometry
    // set above in place.
    if (const auto saved = store_.load(); saved && placementUsable(saved->normal, screenAreas())) {
        setGeometry(saved->normal);
        showMaximized_ = saved->showCmd == WindowPlacement::kShowMaximized;
    }
    settle_->setSingleShot(true);
    settle_->setInterval(settleDelay);
    connect(settle_, &QTimer::timeout, this, &MainWindow::placementSettled);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(engineView);
}

void MainWindow::showAtPlacement() {
    // Set before showing, so the state change caused by showMaximized() is not taken for a switch
    // by the user and saved.
    isMaximized_ = showMaximized_;
    if (showMaximized_)
        showMaximized();
    else
        showNormal();
}

bool MainWindow::hasCaption() const {
    return !(windowState() & Qt::WindowFullScreen) && !(windowFlags() & Qt::FramelessWindowHint);
}

std::optional<NormalPlacement> MainWindow::normalPlacement() const {
    if (!hasCaption())
        return std::nullopt;
    return NormalPlacement{normalGeometry(), bool(windowState() & Qt::WindowMaximized)};
}

void MainWindow::savePlacement() {
    // Qt counts a minimised window as visible, so this skips only a window that is hidden or not
    // yet shown.
    if (!isVisible())
        return;
    const auto normal = normalPlacement();
    if (!normal)
        return;
    // A minimised window is kept in the state it returns to.
    WindowPlacement placement;
    placement.showCmd =
        normal->maximized ? WindowPlacement::kShowMaximized : WindowPlacement::kShowNormal;
    placement.normal = normal->rect;
    store_.save(placement);
}

void MainWindow::placementSettled() {
    savePlacement();
    if (const auto normal = normalPlacement(); normal && isVisible())
        emit placementChanged(*normal);
}

void MainWindow::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // Minimising leaves isMaximized_ alone: going from maximised to minimised and back to
    // maximised therefore saves nothing.
    if (event->type() != QEvent::WindowStateChange || (windowState() & Qt::WindowMinimized))
        return;
    const bool maximized = windowState() & Qt::WindowMaximized;
    if (maximized == isMaximized_)
        return;
    isMaximized_ = maximized;
    placementSettled();
}

void MainWindow::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    if (isVisible())
        settle_->start();
}

void MainWindow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (isVisible())
        settle_->start();
}

void MainWindow::closeEvent(QCloseEvent *event) {
    // The save below covers a move still waiting to settle, and no timeout follows the close.
    settle_->stop();
    savePlacement();
    QWidget::closeEvent(event);
}

void MainWindow::focusWindow() {
    if (windowState() & Qt::WindowMinimized) {
        // Clears only the minimised flag, so a window that was maximised returns maximised.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
    } else if (!isVisible()) {
        return;
    }
    raise();
    activateWindow();
}

bool MainWindow::enterFullscreen() {
    // Also refuses when already in full screen, which keeps beforeFullscreen_ from being
    // overwritten with the full-screen state.
    if (!hasCaption())
        return false;
    beforeFullscreen_ = FullscreenSaved{windowState(), normalGeometry()};
    setWindowState(windowState() | Qt::WindowFullScreen);
    return true;
}

bool MainWindow::exitFullscreen() {
    if (!beforeFullscreen_)
        return false;
    const FullscreenSaved saved = *beforeFullscreen_;
    beforeFullscreen_.reset();
    setWindowState(saved.states);
    // A maximised window gets its state back alone; setting the normal rectangle would resize it.
    if (!(saved.states & Qt::WindowMaximized))
        setGeometry(saved.normal);
    return true;
}

bool MainWindow::restorePlacement(const NormalPlacement &placement) {
    if (!hasCaption() || !placementUsable(placement.rect, screenAreas()))
        return false;
    // Before the window is shown only the rectangle is taken; showAtPlacement decides about
    // maximising.
    if (!isVisible()) {
        setGeometry(placement.rect);
        return true;
    }
    // Maximising is undone first so that the rectangle becomes the normal geometry, the one a
    // later restore returns to.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    setGeometry(placement.rect);
    if (placement.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    return true;
}

} // namespace quorlan::runner
