#pragma once

#include "exam/runner/runner_style_pressable.h"

namespace quorlan::sitting {

struct FullscreenWarningStyle;

// The warning's one action: a blue pill with the maximize glyph and the
// words "Return to full screen", deeper blue while hovered, ringed while
// focused.
class FullscreenWarningButton : public RunnerPressable {
    Q_OBJECT

public:
    FullscreenWarningButton(TapHandler onReturn, const FullscreenWarningStyle &style,
                            QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressState &state) override;

private:
    const FullscreenWarningStyle &style_;
};

} // namespace quorlan::sitting
