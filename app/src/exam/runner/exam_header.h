#pragma once

#include "core/native_bridge/native_records.h"
#include "exam/runner/exam_header_style.h"
#include "exam/runner/exam_timer.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorlan::sitting {

class BatteryIndicator;
class RunnerPressable;
class ToolButton;

// The white bar across the top of a module: the section title with its
// directions toggle, the timer in the middle, and the tools on the right.
// It keeps nothing of its own: the runner hands it fresh inputs on every
// rebuild and every action leaves through a callback.
class ExamHeader : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QString title;
        bool directionsOpen = false;
        std::function<void()> onDirections;
        ExamTimer::Inputs timer;
        bool showCalculator = false;
        bool calculatorOpen = false;
        std::function<void()> onCalculator;
        bool showReference = false;
        bool referenceOpen = false;
        std::function<void()> onReference;
        bool highlighterOn = false;
        std::function<void()> onHighlighter;
        std::optional<BatteryStatus> battery;
    };

    // `moreButton` is the more menu's button; the header places it and
    // takes it over.
    ExamHeader(Inputs inputs, QWidget *moreButton, QWidget *parent = nullptr,
               const ExamHeaderStyle &style = ExamHeaderStyle::standard());

    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return inputs_; }
    ExamTimer *timer() const { return timer_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Title;
    class DirectionsToggle;

    const ExamHeaderStyle &style_;
    Inputs inputs_;
    Title *title_;
    DirectionsToggle *directions_;
    ExamTimer *timer_;
    ToolButton *calculator_;
    ToolButton *reference_;
    ToolButton *highlighter_;
    QPointer<QWidget> more_;
    BatteryIndicator *battery_;
};

} // namespace quorlan::sitting
