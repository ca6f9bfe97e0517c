#pragma once

#include "exam/runner/runner_style_pressable.h"

namespace quorlan::sitting {

// The saved-offline screen's "Back to Home": an indigo pill, deeper while
// hovered, with white bold text. Key "savedOfflineExit.continue".
class StatusHomeButton : public RunnerPressable {
    Q_OBJECT

public:
    explicit StatusHomeButton(TapHandler onTap, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressState &state) override;
};

} // namespace quorlan::sitting
