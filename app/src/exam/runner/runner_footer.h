#pragma once

#include "exam/runner/runner_footer_style.h"

#include <QWidget>
#include <functional>

namespace quorlan::sitting {

class IndigoButton;
class RunnerPressable;
class StudentName;

// The white bar at the bottom of a module: the student's name, the position
// pill that opens the question navigator, and Back with Next (or, on the
// last question, Submit, which opens the review page). Stateless: the
// runner hands it fresh inputs on every rebuild.
class ExamFooter : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QString studentName;
        // "Question 3 of 27"; empty for a module without questions.
        QString positionLabel;
        std::function<void()> onPosition;
        bool canGoBack = false;
        std::function<void()> onBack;
        bool onLastQuestion = false;
        std::function<void()> onNext;
        std::function<void()> onSubmit;
        bool submitting = false;
        // Right after a move both buttons rest, so a held key or a double
        // click moves one question only.
        bool coolingDown = false;
    };

    // "Question " + (index + 1) + " of " + count; empty without questions.
    static QString positionLabel(std::int64_t index, std::int64_t count);

    explicit ExamFooter(Inputs inputs, QWidget *parent = nullptr,
                        const RunnerFooterStyle &style = RunnerFooterStyle::standard());

    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return inputs_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class PositionPill;

    const RunnerFooterStyle &style_;
    Inputs inputs_;
    StudentName *name_;
    PositionPill *position_;
    IndigoButton *back_;
    IndigoButton *next_;
    IndigoButton *submit_;
};

} // namespace quorlan::sitting
