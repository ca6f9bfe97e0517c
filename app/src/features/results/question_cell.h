#pragma once

#include "core/models/attempt_results.h"
#include "uikit/controls/pressable.h"

namespace quorlan {

struct ResultStyle;

// One question of the grid: its number in the outcome's colour, an amber
// flag when the student marked it; activating it opens the review there.
class QuestionCell final : public Pressable {
    Q_OBJECT

public:
    QuestionCell(const QuestionResult &question, TapHandler onOpen, QWidget *parent = nullptr);

    QuestionOutcome outcome() const { return outcome_; }
    bool isFlagged() const { return flagged_; }
    QRgb outcomeColour() const;

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressableState &state) override;

private:
    const ResultStyle &style_;
    QString number_;
    QuestionOutcome outcome_;
    bool flagged_;
};

} // namespace quorlan
