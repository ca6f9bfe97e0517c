#pragma once

#include "exam/runner/runner_toast_style.h"

#include <QPointer>
#include <QWidget>
#include <vector>

namespace quorlan::sitting {

class NoticeCard;
class TimerBannerCard;
class RunnerToasts;

// Draws the runner's toasts (a column at the top right, newest first) and,
// while allowed, the remaining-time banner (centred, near the top). Covers
// the runner's whole area and lets every pointer event through. Rebuilds on
// the toasts' own notifications only, so the page beneath is left alone.
class RunnerToastLayer : public QWidget {
    Q_OBJECT

public:
    explicit RunnerToastLayer(RunnerToasts &toasts, QWidget *parent = nullptr,
                              const RunnerToastStyle &style = RunnerToastStyle::standard());

    // The runner allows the banner while a module is being answered or
    // reviewed.
    void setShowBanner(bool show);
    bool showBanner() const { return showBanner_; }

    // What is on screen now, for the runner and its tests.
    std::vector<NoticeCard *> cards() const;
    TimerBannerCard *bannerCard() const { return banner_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void place();

    RunnerToasts &toasts_;
    const RunnerToastStyle &style_;
    bool showBanner_ = false;
    std::vector<QPointer<NoticeCard>> cards_;
    QPointer<TimerBannerCard> banner_;
};

} // namespace quorlan::sitting
