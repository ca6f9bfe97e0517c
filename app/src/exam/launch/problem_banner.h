#pragma once

#include "exam/launch/problem_banner_style.h"
#include "exam/runner/runner_style_pressable.h"

#include <QWidget>

class QLabel;

namespace quorlan::sitting {

class LucideIcon;
class ProblemBannerRetry;

// The red bar above the runner that states an engine problem; with a retry
// action it offers "Try again". Full width, its content centred; the message
// wraps when the bar is narrow. Key "runner.problem"; screen readers read it
// out when it appears.
class RunnerProblemBanner : public QWidget {
    Q_OBJECT

public:
    RunnerProblemBanner(const QString &message, RunnerPressable::TapHandler onRetry,
                        QWidget *parent = nullptr);

    const QString &message() const { return message_; }
    const ProblemBannerStyle &style() const { return style_; }
    // The "Try again" control, or null without a retry action.
    ProblemBannerRetry *retry() const { return retry_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Placement {
        QRect icon;
        QRect message;
        QRect retry;
        int height = 0;
    };
    Placement place(int width) const;

    QString message_;
    ProblemBannerStyle style_;
    LucideIcon *icon_ = nullptr;
    QLabel *label_ = nullptr;
    ProblemBannerRetry *retry_ = nullptr;
};

} // namespace quorlan::sitting
