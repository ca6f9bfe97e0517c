#pragma once

#include "exam/launch/pill_button_style.h"
#include "exam/runner/runner_style_pressable.h"
#include "exam/runner/runner_style_text.h"

namespace quorlan::sitting {

// The pill-shaped button of the sitting pages and the review's header and
// footer. Enabled exactly when it has an action: then it takes focus and
// runs the action on a tap, Enter or Space. Without one it is drawn faded,
// takes no focus and ignores taps and keys. Filled is the primary look,
// outlined the secondary one.
class RunnerPillButton : public RunnerPressable {
    Q_OBJECT

public:
    RunnerPillButton(const QString &label, TapHandler onPressed, bool filled,
                     const QString &key = {}, QWidget *parent = nullptr);

    bool filled() const { return filled_; }
    const PillButtonStyle &style() const { return style_; }
    // What the label is drawn in.
    RunnerTextStyle labelText() const;
    // The fill the pill shows in the given state.
    QRgb background(const PressState &state) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintContent(QPainter &painter, const PressState &state) override;

private:
    bool filled_;
    PillButtonStyle style_;
};

} // namespace quorlan::sitting
