#pragma once

#include <QWidget>
#include <functional>

namespace quorlan {

class MidtermButton;

// The card page of a midterm taken in because the student left the window
// too often; its one button moves on to the result.
class MidtermTerminatedScreen : public QWidget {
    Q_OBJECT

public:
    explicit MidtermTerminatedScreen(std::function<void()> seeResult, QWidget *parent = nullptr);

    MidtermButton *seeResultButton() const { return seeResult_; }

private:
    MidtermButton *seeResult_;
};

} // namespace quorlan
