#pragma once

#include <QWidget>

namespace quorlan {

// The plain screen the application shows until the shell's routes take over.
class FirstScreen : public QWidget {
    Q_OBJECT

public:
    explicit FirstScreen(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorlan
