#pragma once

#include "exam/runner/question_navigator_style.h"
#include "exam/runner/runner_style_css_border.h"
#include "exam/runner/runner_style_pressable.h"

#include <QRectF>
#include <cstdint>

namespace quorlan {
class ExamSession;
}

namespace quorlan::sitting {

// What a question's cell shows.
struct QuestionCellState {
    bool answered = false;
    bool flagged = false;
    bool current = false;

    bool operator==(const QuestionCellState &) const = default;
};

// The state of the current module's question at `index`: answered when it
// holds a non-empty answer, flagged for review, current when the engine is
// on it.
QuestionCellState cellStateFor(const ExamSession &session, std::int64_t index);

// "Question 4, answered, marked for review, current".
QString cellLabel(int number, const QuestionCellState &state);

// One question of a grid: a 40 px square, dashed while unanswered and
// filled once answered, its number underlined while current, with a red
// flag over its corner while marked for review. The widget reaches past
// the square by the flag's overhang on every side.
class QuestionCell : public RunnerPressable {
    Q_OBJECT

public:
    QuestionCell(int index, QWidget *parent = nullptr,
                 const QuestionNavigatorStyle &style = QuestionNavigatorStyle::standard());

    int number() const { return index_ + 1; }
    void setState(const QuestionCellState &state);
    const QuestionCellState &cellState() const { return state_; }
    // The square inside the widget.
    QRectF square() const;
    // How far the widget reaches past the square.
    double overhang() const { return style_.cellFlagOutside; }

protected:
    void paintContent(QPainter &painter, const PressState &state) override;

private:
    const QuestionNavigatorStyle &style_;
    int index_;
    QuestionCellState state_;
};

// The legends' stand-in for an unanswered cell: a small dashed box.
class UnansweredSwatch : public CssBorderBox {
    Q_OBJECT

public:
    explicit UnansweredSwatch(
        double radius, QWidget *parent = nullptr,
        const QuestionNavigatorStyle &style = QuestionNavigatorStyle::standard());
};

} // namespace quorlan::sitting
