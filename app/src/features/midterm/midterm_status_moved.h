#pragma once

#include <QWidget>
#include <functional>

namespace quorlan {

class MidtermButton;

// The card page shown when the sitting went on in another window: the
// student can only go back.
class MidtermSessionMovedScreen : public QWidget {
    Q_OBJECT

public:
    explicit MidtermSessionMovedScreen(std::function<void()> back, QWidget *parent = nullptr);

    MidtermButton *backButton() const { return back_; }

private:
    MidtermButton *back_;
};

} // namespace quorlan
