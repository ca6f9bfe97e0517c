#pragma once

#include <QWidget>

namespace quorlan::runner {

// The program's top-level window: hosts the engine's view.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kDefaultSize{1280, 800};
    static constexpr QSize kMinimumSize{1000, 640};

    explicit MainWindow(QWidget *engineView);
};

} // namespace quorlan::runner
