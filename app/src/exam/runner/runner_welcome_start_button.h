#pragma once

#include "exam/runner/runner_style_pressable.h"

namespace quorlan::sitting {

// The welcome card's Start: a blue pill across the card, deeper blue while
// hovered, with a white glyph ("maximize" when the test opens in full
// screen, else "play") and "Start", or "Starting…" while the start runs,
// when it is faded and ignores taps. Key "welcome.start".
class WelcomeStartButton : public RunnerPressable {
    Q_OBJECT

public:
    WelcomeStartButton(TapHandler onStart, bool starting, bool fullScreen,
                       QWidget *parent = nullptr);

    QString text() const;
    bool fullScreen() const { return fullScreen_; }
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressState &state) override;

private:
    bool starting_;
    bool fullScreen_;
};

} // namespace quorlan::sitting
