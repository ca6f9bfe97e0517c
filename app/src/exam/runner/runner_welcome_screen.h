#pragma once

#include "exam/runner/runner_welcome_inputs.h"

#include <QWidget>

namespace quorlan::sitting {

class WelcomeStartButton;

// The page before the first module of a practice test starts: a card
// (key "welcome.card") centred on white between two colour strips, with the
// kind, the title, the time and question tiles, the rules and Start. Scrolls
// when the window is too low. Holds no state; the runner makes a new one
// when its inputs change.
class WelcomeScreen : public QWidget {
    Q_OBJECT

public:
    explicit WelcomeScreen(WelcomeInputs inputs, QWidget *parent = nullptr);

    const WelcomeInputs &inputs() const { return inputs_; }
    WelcomeStartButton *startButton() const { return start_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    WelcomeInputs inputs_;
    WelcomeStartButton *start_ = nullptr;
    QWidget *card_ = nullptr;
};

} // namespace quorlan::sitting
