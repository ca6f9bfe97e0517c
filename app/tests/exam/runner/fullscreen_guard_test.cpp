// The full-screen guard on fake time: the grace, the countdown, its end in
// save and exit, and every way back to hidden; the return request, refused
// or granted; the tools it closes; guards that never start.
#include "core/async/completion.h"
#include "core/diagnostics/event_log.h"
#include "exam/runner/fullscreen_guard.h"
#include "exam/runner/fullscreen_guard_window.h"
#include "exam/runner/runner_tools.h"
#include "fake_time.h"
#include "observe.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quorlan::sitting {
namespace {

using namespace std::chrono_literals;

// The sitting's window: its full-screen value set by the test, and each
// return request held until the test grants or refuses it.
class FakeWindow : public FullscreenWindowControls {
public:
    bool fullScreen() const override { return fullScreen_; }

    // The request is recorded at once, then the coroutine waits on a completion until the test
    // calls grant() or refuse(). This lets a test move the clock while the window has not answered
    // yet.
    QCoro::Task<void> setFullScreen(bool on) override {
        requests.push_back(on);
        // The completion is shared between this coroutine and pending_, because grant() and
        // refuse() empty pending_ before they settle it.
        auto answer = std::make_shared<Completion<void>>();
        pending_ = answer;
        co_await *answer;
        // Reading the outcome rethrows a failure, so refuse() reaches the awaiting guard as an
        // exception.
        answer->outcome().get();
    }

    // The signal is sent even when the value stays the same. Tests use this to check that a
    // repeated loss or return has no further effect.
    void set(bool value) {
        fullScreen_ = value;
        emit fullScreenChanged();
    }
    // The request is settled first and the window turns full screen afterwards, so the guard gets
    // its answer before the change signal. A request must be pending, since the emptied pointer is
    // dereferenced without a check.
    void grant() {
        Outcome<void> done;
        done.setValue();
        std::exchange(pending_, nullptr)->settle(std::move(done));
        set(true);
    }
    // A refusal leaves fullScreen_ as it was and sends no change signal; the guard learns of it
    // through the failed request alone.
    void refuse(const std::string &why) {
        std::exchange(pending_, nullptr)->fail(std::make_exception_ptr(std::runtime_error(why)));
    }

    std::vector<bool> requests;

private:
    bool fullScreen_ = true;
    std::shared_ptr<Completion<void>> pending_;
};

// The baseline in which the guard is required, provided there are window controls. Other states
// are made from it by changing a flag.
FullscreenGuardInputs answering() {
    return {.practiceRunning = true, .hasQuestions = true};
}

class FullscreenGuardTest : public ::testing::Test {
protected:
    explicit FullscreenGuardTest(bool withWindow = true) {
        guard_ = std::make_unique<FullscreenGuard>(
            time_, tools_, withWindow ? &window_ : nullptr,
            [this](const QString &category, const QString &message) {
                log_.add(category.toStdString(), message.toStdString());
            },
            FullscreenGuard::Hooks{.inputs = [this] { return inputs_; },
                                   .releaseIslandKeyboard = [this] { ++released_; },
                                   .saveAndExit =
                                       [this] {
                                           // The runner's save and exit
                                           // switches the guard off.
                                           ++saves_;
                                           inputs_.savingAndExiting = true;
                                           // This calls back into the guard from inside its own
                                           // hook, so evaluate() has to cope with being entered
                                           // while the countdown is ending.
                                           guard_->evaluate();
                                       }});
        QObject::connect(guard_.get(), &FullscreenGuard::changed, guard_.get(),
                         [this] { ++rebuilds_; });
        // The first evaluation runs after the connection to changed, so a rebuild it asked for
        // would be counted. The window starts in full screen, so it asks for none.
        guard_->evaluate();
    }

    // What the runner shows: nothing, the grace running, or the count.
    std::string view() const {
        // The warning is tested before the grace, and a warning without a count gets its own word,
        // so a missing number cannot pass for a countdown.
        if (guard_->warningShown())
            return guard_->secondsLeft() ? std::to_string(*guard_->secondsLeft()) : "warning";
        return guard_->graceRunning() ? "grace" : "hidden";
    }

    void setInputs(FullscreenGuardInputs inputs) {
        inputs_ = inputs;
        guard_->evaluate();
    }

    test::FakeTime time_;
    RunnerTools tools_{time_};
    FakeWindow window_;
    EventLog log_{time_};
    FullscreenGuardInputs inputs_ = answering();
    // Declared after the clock, tools, window, log and inputs it works with, so it is destroyed
    // before them.
    std::unique_ptr<FullscreenGuard> guard_;
    int released_ = 0;
    int saves_ = 0;
    int rebuilds_ = 0;
};

// One step of a scenario and the view right after it.
struct Step {
    // The kind decides which fields count: advance reads by, window reads fullScreen, and both
    // input kinds read state. The expected view is compared after every kind.
    enum Kind { advance, window, inputs, silentInputs } kind;
    std::chrono::milliseconds by{};
    bool fullScreen = false;
    FullscreenGuardInputs state{};
    std::string expected;
};

Step wait(std::chrono::milliseconds by, std::string expected) {
    return {.kind = Step::advance, .by = by, .expected = std::move(expected)};
}
Step lose(std::string expected) {
    return {.kind = Step::window, .fullScreen = false, .expected = std::move(expected)};
}
Step regain(std::string expected) {
    return {.kind = Step::window, .fullScreen = true, .expected = std::move(expected)};
}
Step runner(FullscreenGuardInputs state, std::string expected) {
    return {.kind = Step::inputs, .state = state, .expected = std::move(expected)};
}
// The runner's state changes without telling the guard: only the timers
// can notice.
Step unnoticed(FullscreenGuardInputs state, std::string expected) {
    return {.kind = Step::silentInputs, .state = state, .expected = std::move(expected)};
}

// Starts from answering() and applies one change, so a state built this way differs from the
// required one just where the lambda says.
FullscreenGuardInputs with(const std::function<void(FullscreenGuardInputs &)> &change) {
    FullscreenGuardInputs state = answering();
    change(state);
    return state;
}

struct Scenario {
    const char *label;
    std::vector<Step> steps;
    // The total number of saves once all steps have run, so a second save during a long final wait
    // would show up.
    int saves;
};

// GoogleTest finds this overload by argument lookup and prints the label in place of the raw bytes
// of the row.
void PrintTo(const Scenario &row, std::ostream *out) {
    *out << row.label;
}

class FullscreenGuardScenarioTest : public FullscreenGuardTest,
                                    public ::testing::WithParamInterface<Scenario> {};

TEST_P(FullscreenGuardScenarioTest, ShowsWhatTheRunnerExpects) {
    const Scenario &scenario = GetParam();
    int index = 0;
    for (const Step &step : scenario.steps) {
        switch (step.kind) {
        case Step::advance:
            time_.advance(step.by);
            break;
        case Step::window:
            window_.set(step.fullScreen);
            break;
        case Step::inputs:
            setInputs(step.state);
            break;
        case Step::silentInputs:
            // Writes the inputs without calling evaluate(), unlike setInputs(), so the guard must
            // read them again when its timer fires.
            inputs_ = step.state;
            break;
        }
        // EXPECT rather than ASSERT lets the later steps run after a mismatch, and the index tells
        // which step of the row went wrong.
        EXPECT_EQ(view(), step.expected) << "step " << index;
        ++index;
    }
    EXPECT_EQ(saves_, scenario.saves);
}

// These states each break one condition of answering(). The scenarios use them as steps, and the
// table for fullscreenGuardRequired uses them again, so both check the same conditions.
const auto notRunning = with([](auto &s) { s.practiceRunning = false; });
const auto noQuestions = with([](auto &s) { s.hasQuestions = false; });
const auto updateRequired = with([](auto &s) { s.updateRequired = true; });
const auto blocked = with([](auto &s) { s.blockingScreen = true; });
const auto savedOffline = with([](auto &s) { s.savedOffline = true; });
const auto saving = with([](auto &s) { s.savingAndExiting = true; });

// The grace lasts 400 ms, then the count starts at 10 and drops once a second. In the full run,
// 399 ms is still grace, 1 ms more shows "10", and 1 + 7 + 1 + 1 seconds later the guard saves
// once and hides. Waits that span both parts split the same way: 2400 ms is the grace plus two
// ticks, giving "8", and 3 s also gives "8" because the third tick is not due until 3.4 s. A
// repeated loss after 300 ms leaves just 100 ms of grace.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, FullscreenGuardScenarioTest,
    ::testing::Values(
        Scenario{"staysHiddenInFullScreen", {wait(30s, "hidden")}, 0},
        Scenario{"lossWithinTheGraceNeverWarns",
                 {lose("grace"), wait(399ms, "grace"), regain("hidden"), wait(30s, "hidden")},
                 0},
        Scenario{"countdownEndsInSaveAndExit",
                 {lose("grace"), wait(399ms, "grace"), wait(1ms, "10"), wait(1s, "9"),
                  wait(7s, "2"), wait(1s, "1"), wait(1s, "hidden"), wait(30s, "hidden")},
                 1},
        Scenario{"returningAtThreeStartsAfreshFromTheGrace",
                 {lose("grace"), wait(400ms, "10"), wait(7s, "3"), regain("hidden"),
                  wait(5s, "hidden"), lose("grace"), wait(400ms, "10"), wait(1s, "9")},
                 0},
        Scenario{"repeatedLossesDoNotRestartTheGrace",
                 {lose("grace"), wait(300ms, "grace"), lose("grace"), wait(100ms, "10")},
                 0},
        Scenario{"outsideTheRunningPhaseShowsNothing",
                 {runner(notRunning, "hidden"), lose("hidden"), wait(30s, "hidden"),
                  runner(answering(), "grace"), wait(400ms, "10")},
                 0},
        Scenario{"aModuleWithoutQuestionsShowsNothing",
                 {runner(noQuestions, "hidden"), lose("hidden"), wait(30s, "hidden")},
                 0},
        Scenario{
            "phaseLeavingRunningHidesTheCount",
            {lose("grace"), wait(2400ms, "8"), runner(notRunning, "hidden"), wait(30s, "hidden")},
            0},
        Scenario{"updateRequiredHidesTheCount",
                 {lose("grace"), wait(5400ms, "5"), runner(updateRequired, "hidden"),
                  wait(30s, "hidden")},
                 0},
        Scenario{"blockingScreenCancelsTheGrace",
                 {lose("grace"), runner(blocked, "hidden"), wait(30s, "hidden"),
                  runner(answering(), "grace"), wait(400ms, "10")},
                 0},
        Scenario{"savedOfflineResultShowsNothing",
                 {runner(savedOffline, "hidden"), lose("hidden"), wait(30s, "hidden")},
                 0},
        Scenario{"saveAndExitInFlightHidesTheCount",
                 {lose("grace"), wait(3s, "8"), runner(saving, "hidden"), wait(30s, "hidden")},
                 0},
        Scenario{"graceEndingAfterAnUnnoticedChangeShowsNothing",
                 {lose("grace"), unnoticed(notRunning, "grace"), wait(400ms, "hidden"),
                  wait(30s, "hidden")},
                 0}),
    [](const auto &info) { return std::string(info.param.label); });

// Tools of both kinds are opened before the loss, so the same moment shows which ones the warning
// closes and which it leaves alone.
TEST_F(FullscreenGuardTest, WarningClosesTransientToolsButKeepsPanels) {
    tools_.toggleNavigator();
    tools_.toggleMore();
    tools_.toggleDirections();
    ToolbarRequest selection;
    selection.questionId = 7;
    tools_.showToolbar(selection);
    tools_.toggleCalculator();
    tools_.toggleNotes();
    tools_.toggleReference();

    window_.set(false);
    // One millisecond short of the grace: the tools and the island keyboard are untouched until
    // the warning itself appears.
    time_.advance(399ms);
    EXPECT_TRUE(tools_.navigatorOpen()) << "nothing closes during the grace";
    EXPECT_EQ(released_, 0);

    time_.advance(1ms);
    EXPECT_FALSE(tools_.navigatorOpen());
    EXPECT_FALSE(tools_.moreOpen());
    EXPECT_FALSE(tools_.directionsOpen());
    EXPECT_FALSE(tools_.toolbar().has_value());
    EXPECT_TRUE(tools_.calculatorOpen());
    EXPECT_TRUE(tools_.notesOpen());
    EXPECT_TRUE(tools_.referenceOpen());
    EXPECT_EQ(released_, 1) << "both islands lose the keyboard once";
}

TEST_F(FullscreenGuardTest, ClosingTheToolsDoesNotRestartTheCount) {
    // Like the runner, evaluate on every change of the tools.
    QObject::connect(&tools_, &RunnerTools::changed, guard_.get(), [this] { guard_->evaluate(); });
    tools_.toggleNavigator();

    window_.set(false);
    time_.advance(400ms);
    ASSERT_EQ(view(), "10");
    time_.advance(1s);
    EXPECT_EQ(view(), "9") << "no second grace started while the tools closed";
    EXPECT_EQ(released_, 1);
    // Runs well past the end of the count, so a second countdown or a second save would be caught.
    time_.advance(30s);
    EXPECT_EQ(saves_, 1);
    EXPECT_EQ(released_, 1);
}

TEST_F(FullscreenGuardTest, EveryVisibleChangeAsksForARebuild) {
    window_.set(false);
    // The start of the grace asks for no rebuild: after the full 400 ms the count is 1, and that
    // one is for the warning.
    time_.advance(400ms);
    EXPECT_EQ(rebuilds_, 1) << "the warning appears";
    // Three ticks take the count from 10 to 7 and add three rebuilds, 1 + 3 = 4.
    time_.advance(3s);
    EXPECT_EQ(rebuilds_, 4) << "one per tick";
    window_.set(true);
    EXPECT_EQ(rebuilds_, 5) << "the warning goes";
    // The window signals again with the same value, and the guard must not pass that on as a
    // change.
    window_.set(true);
    EXPECT_EQ(rebuilds_, 5) << "nothing changed";
}

struct ReturnRow {
    const char *label;
    bool granted;
    // The view right after the answer, before the clock moves on.
    std::string expectedView;
    std::vector<std::string> expectedLog;
};

void PrintTo(const ReturnRow &row, std::ostream *out) {
    *out << row.label;
}

class FullscreenReturnTest : public FullscreenGuardTest,
                             public ::testing::WithParamInterface<ReturnRow> {};

TEST_P(FullscreenReturnTest, AsksTheWindowBackIntoFullScreen) {
    const ReturnRow &row = GetParam();
    window_.set(false);
    // The grace plus two ticks, so the count has gone from 10 to 8 before the button is pressed.
    time_.advance(400ms + 2s);
    ASSERT_EQ(view(), "8");

    auto first = test::observe(guard_->returnToFullScreen());
    // The first request is still unanswered, so this call finishes at once and sends nothing to
    // the window; the list of requests keeps its single entry.
    auto second = test::observe(guard_->returnToFullScreen());
    EXPECT_TRUE(second->isSettled()) << "a second press while waiting does nothing";
    EXPECT_EQ(window_.requests, std::vector<bool>{true});
    time_.advance(1s);
    EXPECT_EQ(view(), "7") << "the count goes on while the window answers";

    if (row.granted)
        window_.grant();
    else
        window_.refuse("the window manager said no");
    ASSERT_TRUE(first->isSettled());
    // Reading the outcome would rethrow an error that escaped the guard. A refusal is caught there
    // and ends up in the log instead.
    EXPECT_NO_THROW(first->outcome().get()) << "a refusal never reaches the button";
    EXPECT_EQ(view(), row.expectedView);
    // One more second passes before the log is read, so an entry written late or twice would also
    // be seen.
    time_.advance(1s);

    std::vector<std::string> logged;
    for (const LogEvent &event : log_.recent())
        logged.push_back(event.kind + ": " + event.message);
    EXPECT_EQ(logged, row.expectedLog);

    // In the granted row the window is already in full screen and the warning is gone, yet the
    // request is still passed on. What blocks a request here is an earlier one still waiting, not
    // the current view.
    auto again = test::observe(guard_->returnToFullScreen());
    EXPECT_EQ(window_.requests.size(), 2u) << "the button works again after the answer";
    window_.grant();
    EXPECT_TRUE(again->isSettled());
}

// A refusal neither stops nor resets the count: three ticks after the grace it reads "7", and it
// still does after the answer. Being granted hides the warning and logs nothing.
INSTANTIATE_TEST_SUITE_P(
    Answers, FullscreenReturnTest,
    ::testing::Values(ReturnRow{"granted", true, "hidden", {}},
                      ReturnRow{
                          "refused",
                          false,
                          "7",
                          {"window: return to full screen refused: the window manager said no"}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(FullscreenGuardTest, GuardGoneWhileTheWindowAnswersIsHarmless) {
    window_.set(false);
    time_.advance(400ms);
    auto pending = test::observe(guard_->returnToFullScreen());
    // The guard is destroyed while its request is suspended. The late refusal then resumes that
    // coroutine, which must finish without touching the guard or writing to the log.
    guard_.reset();
    window_.refuse("late");
    EXPECT_TRUE(pending->isSettled());
    EXPECT_TRUE(log_.recent().empty());
}

TEST_F(FullscreenGuardTest, DisposalStopsBothTimers) {
    window_.set(false);
    time_.advance(400ms);
    ASSERT_EQ(view(), "10");
    guard_->dispose();
    // The fake clock is asked directly, because an idle timer left behind would not show in the
    // view.
    EXPECT_EQ(time_.pendingTimers(), 0u);
    time_.advance(30s);
    EXPECT_EQ(saves_, 0);
    // After disposal, neither a window signal nor a direct evaluate() may start a grace, even
    // though the window is out of full screen and the inputs still call for one.
    window_.set(true);
    window_.set(false);
    guard_->evaluate();
    EXPECT_FALSE(guard_->graceRunning());
    // The button is dead after disposal as well: the call asks the window for nothing.
    auto press = test::observe(guard_->returnToFullScreen());
    EXPECT_TRUE(window_.requests.empty());
}

TEST_F(FullscreenGuardTest, DisposalDuringTheGraceShowsNothing) {
    window_.set(false);
    guard_->dispose();
    // Long enough for the grace and the whole count, so a timer that survived disposal would have
    // raised the warning and released the keyboard.
    time_.advance(30s);
    EXPECT_EQ(view(), "hidden");
    EXPECT_EQ(released_, 0);
}

// A midterm, or a practice test without lockdown: no window controls.
class FullscreenGuardWithoutWindowTest : public FullscreenGuardTest {
protected:
    // Passing false makes the base fixture hand the guard a null window; window_ still exists but
    // is not connected to it.
    FullscreenGuardWithoutWindowTest()
        : FullscreenGuardTest(false) {}
};

TEST_F(FullscreenGuardWithoutWindowTest, NeverStarts) {
    window_.set(false);
    guard_->evaluate();
    // With no window controls there is nothing to time, so no timer is pending, and a press on
    // return must cope with the null window.
    time_.advance(30s);
    EXPECT_EQ(view(), "hidden");
    EXPECT_EQ(time_.pendingTimers(), 0u);
    auto press = test::observe(guard_->returnToFullScreen());
    EXPECT_TRUE(window_.requests.empty());
}

struct RequiredRow {
    const char *label;
    bool hasWindowControls;
    FullscreenGuardInputs inputs;
    bool required;
};

void PrintTo(const RequiredRow &row, std::ostream *out) {
    *out << row.label;
}

// The condition is a free function, so these rows need neither a guard nor a clock.
class FullscreenGuardRequiredTest : public ::testing::TestWithParam<RequiredRow> {};

TEST_P(FullscreenGuardRequiredTest, OnlyAnsweringALockedPracticeTest) {
    EXPECT_EQ(fullscreenGuardRequired(GetParam().hasWindowControls, GetParam().inputs),
              GetParam().required);
}

// The first row meets every condition and is the only one expected to be true; each later row
// breaks exactly one, so a dropped condition fails under its own name.
INSTANTIATE_TEST_SUITE_P(
    Conditions, FullscreenGuardRequiredTest,
    ::testing::Values(RequiredRow{"answering", true, answering(), true},
                      RequiredRow{"noWindowControls", false, answering(), false},
                      RequiredRow{"notRunning", true, notRunning, false},
                      RequiredRow{"noQuestions", true, noQuestions, false},
                      RequiredRow{"savingAndExiting", true, saving, false},
                      RequiredRow{"savedOffline", true, savedOffline, false},
                      RequiredRow{"updateRequired", true, updateRequired, false},
                      RequiredRow{"blockingScreen", true, blocked, false}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
} // namespace quorlan::sitting
