#pragma once

#include "exam/runner/check_your_work_style.h"
#include "exam/runner/question_navigator_grid.h"

#include <QWidget>
#include <functional>

class QLabel;

namespace quorlan::sitting {

class IndigoButton;
class RunnerLabel;
class StudentName;

// The review phase of a module: every question at a glance, which are
// unanswered and which are marked for review, with a way back to any of
// them and, in a practice test, the module's real submit. A midterm cannot
// be handed in early, so it shows a note instead of the button.
class CheckYourWorkPage : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QString title;
        int questionCount = 0;
        // No cell is current here.
        QuestionGrid::CellState cellState;
        std::function<void(int)> onCell;
        std::function<void()> onBack;
        std::function<void()> onSubmit;
        bool lastModule = false;
        QString studentName;
        bool submitting = false;
        bool midterm = false;
    };

    // The submit button's words: it always submits the module; they say
    // what comes after.
    static QString submitLabel(bool submitting, bool lastModule);

    explicit CheckYourWorkPage(Inputs inputs, QWidget *parent = nullptr,
                               const CheckYourWorkStyle &style = CheckYourWorkStyle::standard());

    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return inputs_; }
    QuestionGrid *grid() const { return grid_; }

private:
    class Card;

    const CheckYourWorkStyle &style_;
    Inputs inputs_;
    RunnerLabel *cardTitle_;
    QuestionGrid *grid_;
    StudentName *name_;
    IndigoButton *back_;
    IndigoButton *submit_;
    QLabel *locked_;
};

} // namespace quorlan::sitting
