#pragma once

#include "exam/launch/pastpaper_review_style.h"
#include "exam/runner/runner_style_text.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace quorlan::sitting {

class RunnerPillButton;

// How the student did on one question, as the footer names it.
enum class ReviewOutcome { correct, incorrect, notAnswered };

// Answered and scored correct, answered otherwise, or no answer at all
// (whatever the score says).
ReviewOutcome reviewOutcomeOf(const std::optional<std::string> &studentAnswer, bool isCorrect);

// What the footer's line says about the shown question.
struct ReviewPosition {
    std::size_t number = 1; // from 1
    std::size_t count = 1;
    std::int64_t moduleNumber = 1;
    ReviewOutcome outcome = ReviewOutcome::notAnswered;

    bool operator==(const ReviewPosition &) const = default;
};

// The footer's line in its three runs: the position in bold, the module in
// slate, the outcome in bold and its colour. Key "qreview.position"; its
// accessible name is the whole line.
class ReviewPositionLine : public QWidget {
    Q_OBJECT

public:
    struct Run {
        QString text;
        RunnerTextStyle style;
    };

    explicit ReviewPositionLine(QWidget *parent = nullptr, const PastpaperReviewStyle &style =
                                                               PastpaperReviewStyle::standard());

    void setPosition(const ReviewPosition &position);
    const ReviewPosition &position() const { return position_; }
    std::vector<Run> runs() const;
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const PastpaperReviewStyle &style_;
    ReviewPosition position_;
};

// The review's bottom bar: the position line, and at the right "Back"
// (outlined) and "Next" (filled), each enabled only where there is a
// question to move to. Keys: "qreview.back", "qreview.next".
class PastpaperReviewFooter : public QWidget {
    Q_OBJECT

public:
    PastpaperReviewFooter(std::function<void()> onBack, std::function<void()> onNext,
                          QWidget *parent = nullptr,
                          const PastpaperReviewStyle &style = PastpaperReviewStyle::standard());

    void setPosition(const ReviewPosition &position);
    ReviewPositionLine *line() const { return line_; }
    RunnerPillButton *backButton() const { return back_; }
    RunnerPillButton *nextButton() const { return next_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const PastpaperReviewStyle &style_;
    std::function<void()> onBack_;
    std::function<void()> onNext_;
    ReviewPositionLine *line_ = nullptr;
    RunnerPillButton *back_ = nullptr;
    RunnerPillButton *next_ = nullptr;
};

} // namespace quorlan::sitting
