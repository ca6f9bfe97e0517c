/*
 * Keeps the open or closed state of the runner's tools and limits how fast questions can be moved
 * through. The setters pass their edit to change(), which applies it and then emits changed(), so
 * listeners see the finished state. Navigation adds a timer that ends its cooldown through the
 * same path.
 */
#include "exam/runner/runner_tools.h"

#include "core/clock/timer_scheduler.h"

#include <utility>

namespace quorlan::sitting {

// Works on a copy, so the open request stays untouched until the result is handed to
// showToolbar().
ToolbarRequest ToolbarRequest::withColour(std::optional<HighlightColor> value) const {
    auto copy = *this;
    copy.colour = value;
    return copy;
}

ToolbarRequest ToolbarRequest::withUnderline(std::optional<UnderlineStyle> value) const {
    auto copy = *this;
    copy.underline = value;
    return copy;
}

RunnerTools::RunnerTools(TimerScheduler &timers, QObject *parent)
    : QObject(parent)
    , timers_(timers) {}

RunnerTools::~RunnerTools() = default;

// The single place where the disposed check and the signal are handled; an edit that bypasses it
// would need both itself. The edit runs before this returns, which is why callers may capture
// locals by reference.
template <typename Edit> void RunnerTools::change(Edit edit) {
    if (disposed_)
        return;
    edit();
    emit changed();
}

void RunnerTools::toggleCalculator() {
    change([this] {
        // Reset on opening as well as on closing, so an enlarged calculator that is closed and
        // reopened comes back at normal size.
        calculatorEnlarged_ = false;
        calculatorOpen_ = !calculatorOpen_;
    });
}

void RunnerTools::toggleCalculatorEnlarge() {
    change([this] { calculatorEnlarged_ = !calculatorEnlarged_; });
}

void RunnerTools::closeCalculator() {
    change([this] {
        calculatorEnlarged_ = false;
        calculatorOpen_ = false;
    });
}

void RunnerTools::setCalculatorTab(CalculatorTab tab) {
    change([this, tab] { calculatorTab_ = tab; });
}

void RunnerTools::toggleReference() {
    change([this] { referenceOpen_ = !referenceOpen_; });
}

void RunnerTools::toggleNotes() {
    change([this] { notesOpen_ = !notesOpen_; });
}

void RunnerTools::openNotes() {
    change([this] { notesOpen_ = true; });
}

void RunnerTools::toggleHelp() {
    change([this] { helpOpen_ = !helpOpen_; });
}

void RunnerTools::closeHelp() {
    change([this] { helpOpen_ = false; });
}

void RunnerTools::toggleDirections() {
    change([this] { directionsOpen_ = !directionsOpen_; });
}

void RunnerTools::closeDirections() {
    change([this] { directionsOpen_ = false; });
}

void RunnerTools::toggleNavigator() {
    change([this] { navigatorOpen_ = !navigatorOpen_; });
}

void RunnerTools::closeNavigator() {
    change([this] { navigatorOpen_ = false; });
}

void RunnerTools::toggleMore() {
    change([this] { moreOpen_ = !moreOpen_; });
}

void RunnerTools::closeMore() {
    change([this] { moreOpen_ = false; });
}

void RunnerTools::toggleTimerHidden() {
    change([this] { timerHidden_ = !timerHidden_; });
}

void RunnerTools::openReport(std::int64_t questionId, int questionNumber) {
    change([this, questionId, questionNumber] {
        reportOpen_ = true;
        reportQuestionId_ = questionId;
        reportQuestionNumber_ = questionNumber;
    });
}

void RunnerTools::closeReport() {
    change([this] { reportOpen_ = false; });
}

void RunnerTools::showToolbar(ToolbarRequest request) {
    // Capturing the parameter by reference is enough because the edit runs at once; it is moved
    // from only if the tools aren't disposed.
    change([this, &request] { toolbar_ = std::move(request); });
}

void RunnerTools::dismissToolbar() {
    if (!toolbar_)
        return;
    change([this] { toolbar_.reset(); });
}

void RunnerTools::closeTransient() {
    // One edit for all four, so listeners get a single changed() and never see only some of them
    // closed.
    change([this] {
        navigatorOpen_ = false;
        moreOpen_ = false;
        directionsOpen_ = false;
        toolbar_.reset();
    });
}

void RunnerTools::setHighlightColour(HighlightColor colour) {
    change([this, colour] { highlightColour_ = colour; });
}

// A first move at 0 ms runs and returns true; another at 300 ms returns false without calling
// `move`. Once the timer fires, about 500 ms after the first, moves run again.
bool RunnerTools::navigate(const std::function<void()> &move) {
    if (navigationCooling_ || disposed_)
        return false;
    move();
    // The move may have ended the sitting and disposed the tools.
    if (disposed_)
        return true;
    change([this] { navigationCooling_ = true; });
    cooldown_ = timers_.schedule(kNavigationCooldown, [this] { cooled(); });
    return true;
}

void RunnerTools::cooled() {
    change([this] { navigationCooling_ = false; });
}

void RunnerTools::dispose() {
    if (disposed_)
        return;
    // Set first, so a callback that still arrives finds change() closed. The state itself is kept
    // and the getters go on answering.
    disposed_ = true;
    cooldown_.cancel();
    disconnect(this, &RunnerTools::changed, nullptr, nullptr);
}

} // namespace quorlan::sitting
