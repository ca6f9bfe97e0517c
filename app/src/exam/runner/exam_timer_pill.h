#pragma once

#include "exam/runner/exam_timer_style.h"
#include "exam/runner/runner_icons_glyph.h"
#include "exam/runner/runner_style_pressable.h"

namespace quorlan::sitting {

// A small outlined pill under the timer: a glyph and a label. A dimmed pill
// is drawn at half opacity but still takes taps, so the engine can answer
// the tap with a notice rather than the control swallowing it silently.
class TimerPill : public RunnerPressable {
    Q_OBJECT

public:
    TimerPill(const QString &key, QWidget *parent = nullptr,
              const ExamTimerStyle &style = ExamTimerStyle::standard());

    void setContent(const QString &label, const LucideGlyph &glyph);
    void setDimmed(bool dimmed);
    bool dimmed() const { return dimmed_; }
    const LucideGlyph &glyph() const { return *glyph_; }

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressState &state) override;

private:
    const ExamTimerStyle &style_;
    const LucideGlyph *glyph_;
    bool dimmed_ = false;
};

} // namespace quorlan::sitting
