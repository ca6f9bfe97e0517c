#pragma once

#include <QObject>

namespace quorlan::runner {

// Tells the first key, button, wheel or touch the user gives the program
// after `arm()`, once, then stops listening. The power channel's
// "resumedByUser" is that input after a resume: Linux tells no resume that
// a person caused from one the system caused, so the person's first input
// stands for it. Pointer moves alone do not count, since a resuming display
// can report one by itself.
class UserInputWatch : public QObject {
    Q_OBJECT

public:
    explicit UserInputWatch(QObject *parent = nullptr);
    ~UserInputWatch() override;

    void arm();
    bool isArmed() const { return armed_; }

    static bool isUserInput(const QEvent &event);

signals:
    void userInput();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void disarm();

    bool armed_ = false;
};

} // namespace quorlan::runner
