#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace quorlan {

class MidtermButton;

// The card page of a flow that cannot go on: a red badge, the title, the
// body, "Try again" (focused) only when there is a retry, and "Back to my
// tests", primary when it is the only way on.
class MidtermErrorScreen : public QWidget {
    Q_OBJECT

public:
    MidtermErrorScreen(const QString &title, const QString &body, std::function<void()> back,
                       std::function<void()> tryAgain = {}, QWidget *parent = nullptr);

    MidtermButton *tryAgainButton() const { return tryAgain_; }
    MidtermButton *backButton() const { return back_; }

private:
    MidtermButton *tryAgain_ = nullptr;
    MidtermButton *back_;
};

} // namespace quorlan
