#pragma once

#include "exam/engine/session/value_notifier.h"
#include "exam/runner/exam_timer_style.h"

#include <QWidget>
#include <chrono>
#include <functional>

namespace quorlan::sitting {

class LucideIcon;
class TimerPill;

// The module timer in the middle of the header: the time left (or a clock
// glyph while the student hides it), a badge in the last five minutes, and
// pills to show or hide it and, in a practice test, to pause. Only the timer
// listens to the remaining time, so the engine's tick redraws it alone.
class ExamTimer : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        // Must outlive the timer or be disposed before it.
        const ValueNotifier<std::chrono::seconds> *remaining = nullptr;
        bool hidden = false;
        std::function<void()> onToggleHidden;
        bool practice = false;
        bool paused = false;
        bool online = true;
        // None for a midterm, which cannot be paused.
        std::function<void()> onPause;
    };

    explicit ExamTimer(Inputs inputs, QWidget *parent = nullptr,
                       const ExamTimerStyle &style = ExamTimerStyle::standard());

    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return inputs_; }

    // The time the timer shows, whole seconds.
    std::chrono::milliseconds remaining() const;

private:
    class Face;
    class Badge;

    void refresh();

    const ExamTimerStyle &style_;
    Inputs inputs_;
    QMetaObject::Connection tick_;
    Face *face_;
    Badge *badge_;
    TimerPill *visibility_;
    TimerPill *pause_;
};

} // namespace quorlan::sitting
