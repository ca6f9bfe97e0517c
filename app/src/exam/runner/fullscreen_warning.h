#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace quorlan::sitting {

class FullscreenWarningButton;
struct FullscreenWarningStyle;

// The blocking card over the whole runner while a locked practice test is
// out of full screen: a dark backdrop that takes every press, and a card
// that says why, counts down to the removal from the test and offers
// "Return to full screen". It is its own focus scope: the button takes the
// focus when the warning shows, Tab stays inside the card, and every other
// key, Escape included, stops here.
class FullscreenWarning : public QWidget {
    Q_OBJECT

public:
    using ReturnHandler = std::function<void()>;

    // Without seconds left the countdown panel is not shown.
    FullscreenWarning(ReturnHandler onReturn, std::optional<int> secondsLeft,
                      QWidget *parent = nullptr);
    FullscreenWarning(ReturnHandler onReturn, std::optional<int> secondsLeft,
                      const FullscreenWarningStyle &style, QWidget *parent = nullptr);

    std::optional<int> secondsLeft() const { return secondsLeft_; }
    // Updates the countdown in place and announces it to screen readers.
    void setSecondsLeft(std::optional<int> secondsLeft);

    QWidget *card() const { return card_; }
    QWidget *countdownPanel() const { return countdown_; }
    QString countdownText() const;
    FullscreenWarningButton *returnButton() const { return button_; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void takeFocus();

    const FullscreenWarningStyle &style_;
    std::optional<int> secondsLeft_;
    QWidget *card_ = nullptr;
    QWidget *countdownBlock_ = nullptr;
    QWidget *countdown_ = nullptr;
    QLabel *countdownLine_ = nullptr;
    FullscreenWarningButton *button_ = nullptr;
};

} // namespace quorlan::sitting
