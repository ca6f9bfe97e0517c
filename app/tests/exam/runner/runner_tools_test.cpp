/*
 * Checks the state behind the exam runner's tools: which panels are open, the calculator and
 * highlight settings, the annotation toolbar and the cooldown between navigation steps. The flags
 * are read into one comparable snapshot, so a table can run each operation from a known start and
 * show both what it changes and what it leaves alone. A counter on the changed signal checks how
 * often listeners are told. The cooldown runs on fake time, so its end can be tested to the
 * millisecond. Disposal comes last: it cancels the pending timer and freezes the state as it
 * stands.
 */
#include "exam/runner/runner_tools.h"
#include "fake_time.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorlan::sitting {
namespace {

using namespace std::chrono_literals;

// The tool flags as one comparable snapshot.
struct Flags {
    // flagsOf fills these by position, and so does the all-open value in the table test. A new
    // flag has to be added in the same place in all three.
    bool calculatorOpen, calculatorEnlarged, referenceOpen, notesOpen, helpOpen, directionsOpen,
        navigatorOpen, moreOpen, timerHidden, reportOpen, toolbarOpen;

    bool operator==(const Flags &) const = default;
};

// Every field is a bool, so two getters in the wrong order would still compile; the order here
// must match the declaration. The toolbar has no flag of its own and counts as open while a
// request is held.
Flags flagsOf(const RunnerTools &tools) {
    return {tools.calculatorOpen(), tools.calculatorEnlarged(), tools.referenceOpen(),
            tools.notesOpen(),      tools.helpOpen(),           tools.directionsOpen(),
            tools.navigatorOpen(),  tools.moreOpen(),           tools.timerHidden(),
            tools.reportOpen(),     tools.toolbar().has_value()};
}

// Each call builds an equal value, so a test can pass one request in and compare the result with a
// fresh one.
ToolbarRequest request(std::int64_t questionId = 7) {
    ToolbarRequest value;
    value.questionId = questionId;
    value.container = AnnotationContainer::question;
    value.anchorX = 10;
    value.anchorTop = 20;
    value.anchorBottom = 30;
    value.selectionId = "s1";
    value.selectedText = "the text";
    return value;
}

class RunnerToolsTest : public ::testing::Test {
protected:
    RunnerToolsTest() {
        // The tools object is also the context of the connection, so the connection ends with it.
        QObject::connect(&tools_, &RunnerTools::changed, &tools_, [this] { ++notified_; });
    }

    test::FakeTime time_;
    RunnerTools tools_{time_};
    int notified_ = 0;
};

TEST_F(RunnerToolsTest, StartsWithEverythingClosed) {
    // Flags{} sets every field to false.
    EXPECT_EQ(flagsOf(tools_), Flags{});
    EXPECT_EQ(tools_.calculatorTab(), CalculatorTab::graphing);
    EXPECT_EQ(tools_.highlightColour(), HighlightColor::yellow);
    EXPECT_EQ(tools_.reportQuestionId(), std::nullopt);
    EXPECT_FALSE(tools_.navigationCooling());
    EXPECT_FALSE(tools_.isDisposed());
}

TEST_F(RunnerToolsTest, EachOperationChangesItsFlagsAndNotifiesOnce) {
    struct Row {
        const char *name;
        // Runs first, unnotified in the count.
        std::function<void(RunnerTools &)> before;
        // Most rows name a member function directly; std::function calls it on the tools passed
        // in.
        std::function<void(RunnerTools &)> operation;
        Flags after;
    };
    const auto nothing = [](RunnerTools &) {};
    // Works only on a fresh object: the toggles open what is closed, so a second run would close
    // it all again.
    const auto allOpen = [](RunnerTools &tools) {
        tools.toggleCalculator();
        tools.toggleCalculatorEnlarge();
        tools.toggleReference();
        tools.toggleNotes();
        tools.toggleHelp();
        tools.toggleDirections();
        tools.toggleNavigator();
        tools.toggleMore();
        tools.toggleTimerHidden();
        tools.openReport(1, 1);
        tools.showToolbar(request());
    };
    const Flags all{true, true, true, true, true, true, true, true, true, true, true};
    // Takes the flags by value and returns the changed copy, so calls can be nested and the two
    // base snapshots stay as they are.
    auto with = [](Flags flags, bool Flags::*member, bool value) {
        flags.*member = value;
        return flags;
    };
    const Flags none{};
    // Closing the calculator also ends its enlarged state, by toggle or by close, and opening it
    // starts at normal size even if it was enlarged while closed. closeTransient shuts the
    // navigator, the more menu, the directions and the toolbar and leaves the other flags alone.
    // Opening open notes or closing closed help changes nothing but still notifies.
    const std::vector<Row> rows = {
        {"toggleCalculator opens", nothing, &RunnerTools::toggleCalculator,
         with(none, &Flags::calculatorOpen, true)},
        {"toggleCalculator closes at normal size", allOpen, &RunnerTools::toggleCalculator,
         with(with(all, &Flags::calculatorOpen, false), &Flags::calculatorEnlarged, false)},
        {"toggleCalculator reopens at normal size",
         [](RunnerTools &tools) { tools.toggleCalculatorEnlarge(); },
         &RunnerTools::toggleCalculator, with(none, &Flags::calculatorOpen, true)},
        {"toggleCalculatorEnlarge", nothing, &RunnerTools::toggleCalculatorEnlarge,
         with(none, &Flags::calculatorEnlarged, true)},
        {"closeCalculator", allOpen, &RunnerTools::closeCalculator,
         with(with(all, &Flags::calculatorOpen, false), &Flags::calculatorEnlarged, false)},
        {"toggleReference", nothing, &RunnerTools::toggleReference,
         with(none, &Flags::referenceOpen, true)},
        {"toggleNotes", allOpen, &RunnerTools::toggleNotes, with(all, &Flags::notesOpen, false)},
        {"openNotes when open", allOpen, &RunnerTools::openNotes, all},
        {"openNotes", nothing, &RunnerTools::openNotes, with(none, &Flags::notesOpen, true)},
        {"toggleHelp", nothing, &RunnerTools::toggleHelp, with(none, &Flags::helpOpen, true)},
        {"closeHelp", allOpen, &RunnerTools::closeHelp, with(all, &Flags::helpOpen, false)},
        {"toggleDirections", nothing, &RunnerTools::toggleDirections,
         with(none, &Flags::directionsOpen, true)},
        {"closeDirections", allOpen, &RunnerTools::closeDirections,
         with(all, &Flags::directionsOpen, false)},
        {"toggleNavigator", nothing, &RunnerTools::toggleNavigator,
         with(none, &Flags::navigatorOpen, true)},
        {"closeNavigator", allOpen, &RunnerTools::closeNavigator,
         with(all, &Flags::navigatorOpen, false)},
        {"toggleMore", nothing, &RunnerTools::toggleMore, with(none, &Flags::moreOpen, true)},
        {"closeMore", allOpen, &RunnerTools::closeMore, with(all, &Flags::moreOpen, false)},
        {"toggleTimerHidden", nothing, &RunnerTools::toggleTimerHidden,
         with(none, &Flags::timerHidden, true)},
        {"closeReport", allOpen, &RunnerTools::closeReport, with(all, &Flags::reportOpen, false)},
        {"closeHelp when closed", nothing, &RunnerTools::closeHelp, none},
        {"closeTransient", allOpen, &RunnerTools::closeTransient,
         with(with(with(with(all, &Flags::navigatorOpen, false), &Flags::moreOpen, false),
                   &Flags::directionsOpen, false),
              &Flags::toolbarOpen, false)},
        {"dismissToolbar", allOpen, &RunnerTools::dismissToolbar,
         with(all, &Flags::toolbarOpen, false)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh object for each row keeps the rows independent of one another, which allOpen
        // relies on.
        RunnerTools tools(time_);
        row.before(tools);
        int notified = 0;
        // Connected only after the preparation has run, so the count covers the operation alone.
        QObject::connect(&tools, &RunnerTools::changed, &tools, [&] { ++notified; });
        row.operation(tools);
        EXPECT_EQ(flagsOf(tools), row.after);
        EXPECT_EQ(notified, 1);
    }
}

// Unlike closeHelp, which notifies even when help is already closed, dismissing the toolbar is
// silent when there is none.
TEST_F(RunnerToolsTest, DismissingWithoutAToolbarNotifiesNobody) {
    tools_.dismissToolbar();
    EXPECT_EQ(notified_, 0);
}

TEST_F(RunnerToolsTest, ReportKeepsItsQuestionWhenClosed) {
    tools_.openReport(42, 3);
    tools_.closeReport();
    EXPECT_FALSE(tools_.reportOpen());
    // Closing clears only the open flag; the question's id and number stay readable afterwards.
    EXPECT_EQ(tools_.reportQuestionId(), std::optional<std::int64_t>(42));
    EXPECT_EQ(tools_.reportQuestionNumber(), 3);
    EXPECT_EQ(notified_, 2);
}

TEST_F(RunnerToolsTest, SettingsAndTheToolbarRequest) {
    tools_.setCalculatorTab(CalculatorTab::scientific);
    // Setting the same tab again still notifies, so the count below is 3: two for the tab and one
    // for the colour.
    tools_.setCalculatorTab(CalculatorTab::scientific);
    tools_.setHighlightColour(HighlightColor::pink);
    EXPECT_EQ(tools_.calculatorTab(), CalculatorTab::scientific);
    EXPECT_EQ(calculatorTabText(tools_.calculatorTab()), "CalculatorTab.scientific");
    EXPECT_EQ(tools_.highlightColour(), HighlightColor::pink);
    EXPECT_EQ(notified_, 3);

    tools_.showToolbar(request());
    // withColour returns a changed copy. The toolbar held by the tools takes the new colour only
    // when the copy is shown.
    const auto recoloured = tools_.toolbar()->withColour(HighlightColor::blue);
    tools_.showToolbar(recoloured);
    EXPECT_EQ(tools_.toolbar()->colour, std::optional(HighlightColor::blue));
    auto expected = request();
    expected.colour = HighlightColor::blue;
    EXPECT_EQ(*tools_.toolbar(), expected);

    const auto underlined = tools_.toolbar()->withUnderline(UnderlineStyle::dotted);
    // The colour set earlier stays in the expected value, so this also checks that withUnderline
    // keeps it.
    expected.underline = UnderlineStyle::dotted;
    EXPECT_EQ(underlined, expected);
}

TEST_F(RunnerToolsTest, NavigationCoolsDownForHalfASecond) {
    int moves = 0;
    const auto move = [&] { ++moves; };

    // The first move runs at once, inside the call, and starts the cooldown.
    EXPECT_TRUE(tools_.navigate(move));
    EXPECT_TRUE(tools_.navigationCooling());
    EXPECT_EQ(notified_, 1);
    time_.advance(499ms);
    // A move refused during the cooldown is dropped, not queued: the count is still 1 once the
    // cooldown ends.
    EXPECT_FALSE(tools_.navigate(move));
    EXPECT_EQ(moves, 1);
    time_.advance(1ms);
    EXPECT_FALSE(tools_.navigationCooling());
    // One signal when the cooldown starts and one when it ends. The refused attempt in between
    // made none.
    EXPECT_EQ(notified_, 2);
    EXPECT_TRUE(tools_.navigate(move));
    EXPECT_EQ(moves, 2);
}

TEST_F(RunnerToolsTest, AfterDisposeNothingChangesOrNotifies) {
    int moves = 0;
    // Starts a cooldown so that a timer is pending at the time of disposal.
    EXPECT_TRUE(tools_.navigate([&] { ++moves; }));
    // Taken just before disposal, so the check at the end also shows that dispose itself sends no
    // signal.
    const int before = notified_;
    tools_.dispose();

    tools_.toggleNotes();
    tools_.openReport(1, 1);
    tools_.showToolbar(request());
    // Twice the length of the cooldown, so a timer left running would have fired by now.
    time_.advance(1s);
    EXPECT_FALSE(tools_.navigate([&] { ++moves; }));

    EXPECT_TRUE(tools_.isDisposed());
    EXPECT_FALSE(tools_.notesOpen());
    EXPECT_FALSE(tools_.reportOpen());
    EXPECT_FALSE(tools_.toolbar().has_value());
    // The cooldown's timer was cancelled: the flag it would clear stays.
    EXPECT_TRUE(tools_.navigationCooling());
    EXPECT_EQ(time_.pendingTimers(), 0u);
    EXPECT_EQ(notified_, before);
    // The move after disposal was refused, so only the first one ran.
    EXPECT_EQ(moves, 1);
}

} // namespace
} // namespace quorlan::sitting
