#pragma once

#include "exam/runner/question_navigator_grid.h"

#include <QWidget>
#include <functional>

namespace quorlan::sitting {

class PointerSink;
class RunnerLabel;
class RunnerPressable;

// The popover over the footer's position pill: every question of the module
// as a grid, a legend, and the way to the review page, over a scrim that
// closes it. It covers the whole runner area it is given.
class QuestionNavigator : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QString title;
        int questionCount = 0;
        QuestionGrid::CellState cellState;
        std::function<void(int)> onCell;
        std::function<void()> onReview;
        std::function<void()> onClose;
    };

    explicit QuestionNavigator(
        Inputs inputs, QWidget *parent = nullptr,
        const QuestionNavigatorStyle &style = QuestionNavigatorStyle::standard());

    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return inputs_; }
    QuestionGrid *grid() const { return grid_; }
    QWidget *card() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class Card;

    void place();

    const QuestionNavigatorStyle &style_;
    Inputs inputs_;
    PointerSink *scrim_;
    Card *card_;
    RunnerLabel *title_;
    QuestionGrid *grid_;
    QWidget *pointer_ = nullptr;
};

} // namespace quorlan::sitting
