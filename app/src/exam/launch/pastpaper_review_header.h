#pragma once

#include "exam/launch/pastpaper_review_style.h"

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

namespace quorlan::sitting {

class RunnerPillButton;

// The review's top bar: the title in bold, cut with an ellipsis when the bar
// is too narrow, and at the right the way back to the results. Keys:
// "qreview.title", "qreview.exit".
class PastpaperReviewHeader : public QWidget {
    Q_OBJECT

public:
    PastpaperReviewHeader(const QString &title, std::function<void()> onExit,
                          QWidget *parent = nullptr,
                          const PastpaperReviewStyle &style = PastpaperReviewStyle::standard());

    // The whole title, whether or not it is cut on screen.
    const QString &title() const { return title_; }
    // What the title shows now.
    QString shownTitle() const;
    RunnerPillButton *exitButton() const { return exitButton_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void elideTitle();

    const PastpaperReviewStyle &style_;
    QString title_;
    QLabel *titleLabel_ = nullptr;
    RunnerPillButton *exitButton_ = nullptr;
};

} // namespace quorlan::sitting
