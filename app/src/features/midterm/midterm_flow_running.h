#pragma once

#include <QWidget>

namespace quorlan {

class MidtermFlowController;
class OffscreenNotice;
class OffscreenWarning;

// The running view of the flow: the exam runner filling the page, the
// offscreen notice near the top once the student is back, and the warning
// over everything while the student is away.
class MidtermRunningView : public QWidget {
    Q_OBJECT

public:
    MidtermRunningView(MidtermFlowController &controller, QWidget *runner,
                       QWidget *parent = nullptr);

    // Reads the guard's notice and the offscreen status again.
    void refresh();
    QWidget *runner() const { return runner_; }
    OffscreenNotice *notice() const { return notice_; }
    OffscreenWarning *warning() const { return warning_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    MidtermFlowController &controller_;
    QWidget *runner_;
    OffscreenNotice *notice_;
    OffscreenWarning *warning_;
};

} // namespace quorlan
