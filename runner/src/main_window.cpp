#include "main_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace quorlan::runner {

MainWindow::MainWindow(QWidget *engineView) {
    setObjectName(QStringLiteral("runner.mainWindow"));
    setWindowTitle(QStringLiteral("Quorlan"));
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), kDefaultSize);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(engineView);
}

} // namespace quorlan::runner
