#pragma once

#include <QMetaObject>
#include <QWidget>

namespace quorlan {

class MidtermEngine;
class ProblemBanner;
class ReconnectingBanner;

namespace sitting {
class ExamRunnerScreen;
}

// The running midterm as the flow shows it: the engine's problem bar and
// the reconnecting bar above the runner, kept in step with the engine in
// place, and the engine's battery handed to the runner's header.
class MidtermSittingFrame : public QWidget {
    Q_OBJECT

public:
    // The engine must outlive the frame.
    MidtermSittingFrame(const MidtermEngine &engine, sitting::ExamRunnerScreen *runner,
                        QWidget *parent = nullptr);
    ~MidtermSittingFrame() override;

    sitting::ExamRunnerScreen *runner() const { return runner_; }
    ProblemBanner *problemBar() const { return problem_; }
    ReconnectingBanner *reconnectingBar() const { return reconnecting_; }

private:
    void refresh();

    const MidtermEngine &engine_;
    sitting::ExamRunnerScreen *runner_;
    ProblemBanner *problem_;
    ReconnectingBanner *reconnecting_;
    QMetaObject::Connection engineListener_;
    QMetaObject::Connection problemListener_;
    QMetaObject::Connection batteryListener_;
};

} // namespace quorlan
