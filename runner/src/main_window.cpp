#include "main_window.h"

#include "placement_store.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace quorlan::runner {

namespace {

std::vector<ScreenArea> screenAreas() {
    std::vector<ScreenArea> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.push_back({screen->geometry(), screen->availableGeometry()});
    return areas;
}

} // namespace

MainWindow::MainWindow(QWidget *engineView, PlacementStore &store,
                       std::chrono::milliseconds settleDelay)
    : m_store(store)
    , m_settle(new QTimer(this)) {
    setObjectName(QStringLiteral("runner.mainWindow"));
    setWindowTitle(QStringLiteral("Quorlan"));
    setMinimumSize(kMinimumWindowSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(fitCentredInWorkArea(screen->availableGeometry()));
    else
        resize(kDefaultWindowSize);
    if (const auto saved = m_store.load(); saved && placementUsable(saved->normal, screenAreas())) {
        setGeometry(saved->normal);
        m_showMaximized = saved->showCmd == WindowPlacement::kShowMaximized;
    }
    m_settle->setSingleShot(true);
    m_settle->setInterval(settleDelay);
    connect(m_settle, &QTimer::timeout, this, &MainWindow::placementSettled);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(engineView);
}

void MainWindow::showAtPlacement() {
    m_isMaximized = m_showMaximized;
    if (m_showMaximized)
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
    m_store.save(placement);
}

void MainWindow::placementSettled() {
    savePlacement();
    if (const auto normal = normalPlacement(); normal && isVisible())
        emit placementChanged(*normal);
}

void MainWindow::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || (windowState() & Qt::WindowMinimized))
        return;
    const bool maximized = windowState() & Qt::WindowMaximized;
    if (maximized == m_isMaximized)
        return;
    m_isMaximized = maximized;
    placementSettled();
}

void MainWindow::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    if (isVisible())
        m_settle->start();
}

void MainWindow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (isVisible())
        m_settle->start();
}

void MainWindow::closeEvent(QCloseEvent *event) {
    m_settle->stop();
    savePlacement();
    QWidget::closeEvent(event);
}

void MainWindow::focusWindow() {
    if (windowState() & Qt::WindowMinimized) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
    } else if (!isVisible()) {
        return;
    }
    raise();
    activateWindow();
}

bool MainWindow::enterFullscreen() {
    if (!hasCaption())
        return false;
    m_beforeFullscreen = FullscreenSaved{windowState(), normalGeometry()};
    setWindowState(windowState() | Qt::WindowFullScreen);
    return true;
}

bool MainWindow::exitFullscreen() {
    if (!m_beforeFullscreen)
        return false;
    const FullscreenSaved saved = *m_beforeFullscreen;
    m_beforeFullscreen.reset();
    setWindowState(saved.states);
    if (!(saved.states & Qt::WindowMaximized))
        setGeometry(saved.normal);
    return true;
}

bool MainWindow::restorePlacement(const NormalPlacement &placement) {
    if (!hasCaption() || !placementUsable(placement.rect, screenAreas()))
        return false;
    if (!isVisible()) {
        setGeometry(placement.rect);
        return true;
    }
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    setGeometry(placement.rect);
    if (placement.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    return true;
}

} // namespace quorlan::runner
