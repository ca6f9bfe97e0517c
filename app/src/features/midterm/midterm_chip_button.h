#pragma once

#include "exam/runner/runner_style_pressable.h"
#include "features/midterm/midterm_button_style.h"

namespace quorlan {

// The dark chip of the offscreen notice ("Got it"): white bold text, a
// little lighter under the mouse, runs on a click, Enter or Space. It draws
// no focus ring.
class MidtermChipButton : public sitting::RunnerPressable {
    Q_OBJECT

public:
    MidtermChipButton(const QString &key, const QString &text, TapHandler action,
                      QWidget *parent = nullptr);

    QString text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintContent(QPainter &painter, const sitting::PressState &state) override;

private:
    const MidtermChipStyle &style_;
    QString text_;
};

} // namespace quorlan
