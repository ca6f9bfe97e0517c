// The module timer: its text and warning window, and what it shows and
// offers in each state.
#include "app_look.h"
#include "exam/runner/exam_timer.h"
#include "exam/runner/exam_timer_pill.h"
#include "exam/runner/exam_timer_text.h"
#include "exam/runner/runner_icons_glyph.h"
#include "test_output.h"

#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quorlan::sitting {
namespace {

using namespace std::chrono_literals;

// Each row feeds the same input to timerText and timerWarns, so the text and the warning are
// checked against each other at the same boundary.
struct TimerTextCase {
    const char *name;
    std::chrono::milliseconds remaining;
    const char *text;
    bool warns;
};

// Time is cut down to whole seconds, not rounded: 300'900 ms counts as 300 s, so it reads "5:00"
// and already warns, while 301'000 ms is 301 s and does not. The warning covers 1 to 300 whole
// seconds, so 400 ms, which truncates to 0, reads "0:00" without a warning. Minutes are not folded
// into hours: 4'500'000 ms reads "75:00".
TEST(ExamTimerText, TruncatesToWholeSecondsAndWarnsInTheLastFiveMinutes) {
    const TimerTextCase cases[] = {
        {"five minutes warn", 300'000ms, "5:00", true},
        {"part of a second counts down", 300'900ms, "5:00", true},
        {"just above five minutes", 301'000ms, "5:01", false},
        {"under a second is over", 400ms, "0:00", false},
        {"zero", 0ms, "0:00", false},
        {"negative shows zero", -5'000ms, "0:00", false},
        {"last whole second", 1'000ms, "0:01", true},
        {"1.9 s counts as 1", 1'900ms, "0:01", true},
        {"an hour", 3'600'000ms, "60:00", false},
        {"seventy-five minutes", 4'500'000ms, "75:00", false},
        {"a minute five", 65'000ms, "1:05", true},
        {"nine seconds", 9'000ms, "0:09", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(timerText(c.remaining), QString::fromUtf8(c.text));
        EXPECT_EQ(timerWarns(c.remaining), c.warns);
    }
}

class ExamTimerTest : public ::testing::Test {
protected:
    // The look is set in the constructor so that it is in place before a test body builds its
    // first timer.
    ExamTimerTest() { test::useAppLook(); }

    // The defaults describe a running, online practice test with both actions present; a test
    // changes just the fields it is about. The pointer and the lambdas refer to this fixture, so a
    // timer built from them must not be used after the fixture is gone.
    ExamTimer::Inputs inputs() {
        return {.remaining = &remaining,
                .hidden = false,
                .onToggleHidden = [this] { ++toggles; },
                .practice = true,
                .paused = false,
                .online = true,
                .onPause = [this] { ++pauses; }};
    }

    // The lookup matches both object name and type and gives null when either differs. Callers
    // dereference the result directly, so a renamed key crashes the test instead of failing an
    // expectation.
    static TimerPill *pill(const ExamTimer &timer, const char *key) {
        return timer.findChild<TimerPill *>(QString::fromLatin1(key));
    }
    static QWidget *part(const ExamTimer &timer, const char *key) {
        return timer.findChild<QWidget *>(QString::fromLatin1(key));
    }

    ValueNotifier<std::chrono::seconds> remaining{std::chrono::seconds{32 * 60}};
    int toggles = 0;
    int pauses = 0;
};

TEST_F(ExamTimerTest, FollowsTheRemainingTimeAndWarnsFromFiveMinutes) {
    ExamTimer timer(inputs());
    timer.show();
    EXPECT_NE(part(timer, "timer.clock"), nullptr);
    // isVisibleTo asks whether the part would show if the timer did, so the same check also works
    // in tests that never call show().
    EXPECT_FALSE(part(timer, "timer.warning")->isVisibleTo(&timer));
    remaining.set(300s);
    EXPECT_EQ(timer.remaining(), 300s);
    EXPECT_TRUE(part(timer, "timer.warning")->isVisibleTo(&timer));
    // Zero lies outside the warning range, so the warning has to disappear again when the time
    // runs out.
    remaining.set(0s);
    EXPECT_FALSE(part(timer, "timer.warning")->isVisibleTo(&timer));
}

TEST_F(ExamTimerTest, HiddenShowsTheClockGlyphAndStillWarns) {
    auto hidden = inputs();
    hidden.hidden = true;
    // The time is set before the timer is built, so the warning must be right from construction
    // and not just after a change.
    remaining.set(120s);
    ExamTimer timer(hidden);
    // When hidden, the clock text has no widget at all; it is not merely an invisible child, hence
    // the null check.
    EXPECT_EQ(part(timer, "timer.clock"), nullptr);
    EXPECT_NE(part(timer, "timer.hiddenClock"), nullptr);
    EXPECT_TRUE(part(timer, "timer.warning")->isVisibleTo(&timer));
    TimerPill *toggle = pill(timer, "timer.toggle");
    EXPECT_EQ(toggle->label(), QStringLiteral("Show"));
    EXPECT_EQ(toggle->glyph().name, lucide::kEye.name);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(toggles, 1);
}

struct PauseCase {
    const char *name;
    bool practice;
    bool paused;
    bool online;
    // A pill that is not shown still exists, so its label and dimming are checked in that row too.
    bool shown;
    const char *label;
    bool dimmed;
};

// Dimming needs both conditions, offline and running: going offline while paused leaves "Resume"
// undimmed.
TEST_F(ExamTimerTest, PausePillByKindPauseAndConnection) {
    const PauseCase cases[] = {
        {"midterm has none", false, false, true, false, "Pause", false},
        {"practice running", true, false, true, true, "Pause", false},
        {"practice paused", true, true, true, true, "Resume", false},
        {"offline running is dimmed", true, false, false, true, "Pause", true},
        {"offline paused is not dimmed", true, true, false, true, "Resume", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto given = inputs();
        given.practice = c.practice;
        given.paused = c.paused;
        given.online = c.online;
        ExamTimer timer(given);
        TimerPill *pause = pill(timer, "timer.pause");
        EXPECT_EQ(pause->isVisibleTo(&timer), c.shown);
        EXPECT_EQ(pause->label(), QString::fromLatin1(c.label));
        EXPECT_EQ(pause->dimmed(), c.dimmed);
        // Comparing with an engaged optional means that a pill with no selected state at all
        // fails, even in rows where paused is false.
        EXPECT_EQ(pause->selected(), std::optional<bool>(c.paused));
    }
}

// Dimming is a matter of looks here: the pill is not disabled, and the tap still reaches onPause.
TEST_F(ExamTimerTest, ADimmedPauseStillTakesTheTap) {
    auto offline = inputs();
    offline.online = false;
    ExamTimer timer(offline);
    timer.show();
    QTest::mouseClick(pill(timer, "timer.pause"), Qt::LeftButton);
    EXPECT_EQ(pauses, 1);
}

TEST_F(ExamTimerTest, PracticeWithoutPauseActionHasNoPausePill) {
    auto given = inputs();
    // The fixture's practice flag stays true, so the empty callback alone must be enough to hide
    // the pill.
    given.onPause = nullptr;
    ExamTimer timer(given);
    EXPECT_FALSE(pill(timer, "timer.pause")->isVisibleTo(&timer));
}

TEST_F(ExamTimerTest, DrawsEachState) {
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    sheet.setPalette(QPalette(Qt::white));
    auto *column = new QVBoxLayout(&sheet);
    column->setSpacing(24);
    // The timers hold pointers to these notifiers. Allocating each one separately keeps its
    // address fixed when the vector grows.
    std::vector<std::unique_ptr<ValueNotifier<std::chrono::seconds>>> clocks;
    auto add = [&](std::chrono::seconds left, bool hidden, bool paused, bool online) {
        clocks.push_back(std::make_unique<ValueNotifier<std::chrono::seconds>>(left));
        auto given = inputs();
        given.remaining = clocks.back().get();
        given.hidden = hidden;
        given.paused = paused;
        given.online = online;
        // Adding the timer to the sheet's layout makes the sheet its parent, which then deletes
        // it.
        column->addWidget(new ExamTimer(given));
    };
    add(32min, false, false, true);
    add(4min + 59s, false, false, true);
    add(2min, true, false, true);
    add(75min, false, true, false);
    add(10min, false, false, false);
    sheet.resize(260, sheet.sizeHint().height());
    EXPECT_TRUE(sheet.grab().save(qn::test::testOutputPath(QStringLiteral("exam-timer.png"))));
}

} // namespace
} // namespace quorlan::sitting
