/*
 * Stacks two status bars over a running exam page and keeps them in step with the engine. A change
 * of the engine or of its problem leads to refresh(), which reads the state afresh, while battery
 * changes go straight to the runner. The midterm screen builds the runner with the battery value
 * of that moment, so later readings alone pass through here.
 */
#include "features/sitting/midterm_sitting_frame.h"

#include "exam/engine/midterm/midterm_engine.h"
#include "exam/runner/more_menu_panel.h"
#include "exam/runner/question_navigator.h"
#include "exam/runner/runner_screen.h"
#include "features/midterm/midterm_status_bars.h"

#include <QVBoxLayout>

namespace quorlan {

MidtermSittingFrame::MidtermSittingFrame(const MidtermEngine &engine,
                                         sitting::ExamRunnerScreen *runner, QWidget *parent)
    : QWidget(parent)
    , engine_(engine)
    , runner_(runner) {
    setObjectName(QStringLiteral("sitting.midtermFrame"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    problem_ = new ProblemBanner(std::nullopt);
    reconnecting_ = new ReconnectingBanner(false);
    column->addWidget(problem_);
    column->addWidget(reconnecting_);
    column->addWidget(runner_, 1);
    engineListener_ = connect(&engine_, &ExamSession::changed, this, [this] { refresh(); });
    problemListener_ =
        connect(&engine_.problem(), &ValueNotifierBase::changed, this, [this] { refresh(); });
    batteryListener_ = connect(&engine_.battery(), &ValueNotifierBase::changed, this,
                               [this] { runner_->setBattery(engine_.battery().value()); });
    // Signals tell of changes, so the bars' first state has to be read by hand.
    refresh();
}

MidtermSittingFrame::~MidtermSittingFrame() {
    // QObject would cut these in its own destructor, after this class's members are gone.
    disconnect(engineListener_);
    disconnect(problemListener_);
    disconnect(batteryListener_);
}

void MidtermSittingFrame::refresh() {
    const auto text = engine_.problemText();
    problem_->setText(text ? std::optional<QString>(QString::fromStdString(*text)) : std::nullopt);
    reconnecting_->setShown(!engine_.isOnline());
}

} // namespace quorlan
