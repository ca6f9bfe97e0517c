#pragma once

#include "exam/launch/problem_banner_style.h"
#include "exam/runner/runner_style_pressable.h"
#include "exam/runner/runner_style_text.h"

namespace quorlan::sitting {

// The banner's "Try again": bold red text, darker while hovered, underlined
// by a focus line while it has the keyboard. Key "runner.problem.retry".
class ProblemBannerRetry : public RunnerPressable {
    Q_OBJECT

public:
    ProblemBannerRetry(const ProblemBannerStyle &style, TapHandler onRetry,
                       QWidget *parent = nullptr);

    RunnerTextStyle labelText(const PressState &state) const;
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressState &state) override;

private:
    ProblemBannerStyle style_;
};

} // namespace quorlan::sitting
