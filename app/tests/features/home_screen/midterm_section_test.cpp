/*
 * Drives a MidtermSection with rows, tab clicks, button clicks and fake time, and checks the
 * groups and cards it shows and the callbacks it makes. Each test starts with a new section in a
 * shown window: setRows() feeds it, the helpers read the cards back, and the callbacks leave their
 * trace in started, opened and refreshes. The section reads the time from serverClock, which runs
 * on the same FakeTime as its ticker, so time.advance() moves the countdown and the timers
 * together without real waiting.
 */
#include "core/clock/server_clock.h"
#include "fake_time.h"
#include "features/home_screen/midterm_row_card.h"
#include "features/home_screen/midterm_section.h"
#include "features/home_screen/midterm_timeline_group.h"
#include "home_fixture.h"
#include "screen_test_support.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/filter_segment.h"
#include "uikit/controls/segmented_filter.h"
#include "uikit/controls/status_badge.h"
#include "uikit/theme/styled_label.h"

#include <QTest>
#include <QVBoxLayout>
#include <chrono>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

using namespace std::chrono_literals;

// Ids of rows in the fixture reply. They have to match it, as the tests look up both rows and
// cards by these numbers.
constexpr std::int64_t kOpenMath = 14;
constexpr std::int64_t kResit = 10;
constexpr std::int64_t kScheduled = 15;
constexpr std::int64_t kPast = 9;

// The section on a page-wide window, on fake time synced to the fixture
// reply's server time.
class MidtermSectionTest : public ::testing::Test {
protected:
    MidtermSectionTest() {
        // The expected texts hold dates and times of day, such as \"closed Aug 10, 12:30 PM\",
        // which would shift with the zone of the machine running the test.
        test::useUtcAsLocalTime();
        test::useAppLook();
        // Has to come before any rows are set: countdowns are measured from this time, and
        // \"starts in 1d 0h 0m\" holds only for the fixture's own server time.
        serverClock.sync(home.serverNow);
        test::paintAsPage(window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(56, 40, 56, 40);
        section = new MidtermSection({
            serverClock,
            time,
            [this] { ++refreshes; },
            {
                .start = [this](const MidtermRow &row) { started.push_back(row.midtermId); },
                .openResult = [this](const MidtermRow &row) { opened.push_back(row.midtermId); },
            },
        });
        // From here the window owns the section through its layout, so the fixture keeps a plain
        // pointer and has no destructor.
        layout->addWidget(section);
        layout->addStretch(1);
        window.resize(960, 900);
        window.show();
    }

    // Collects ids group by group and card by card, so comparing the result checks the order on
    // screen as well as which rows are there.
    std::vector<std::int64_t> shownIds() const {
        std::vector<std::int64_t> ids;
        for (MidtermTimelineGroup *group : section->shownGroups()) {
            for (MidtermRowCard *card : group->cards())
                ids.push_back(card->row().midtermId);
        }
        return ids;
    }

    // Joins title and count with a space, giving for example \"Available now 2\", so one
    // comparison covers the groups, their order and their counts.
    std::vector<QString> shownTitles() const {
        std::vector<QString> titles;
        for (MidtermTimelineGroup *group : section->shownGroups())
            titles.push_back(group->titleLabel()->text() + QStringLiteral(" ") +
                             group->countLabel()->text());
        return titles;
    }

    // time and serverClock stand before window because members are destroyed in reverse: the
    // window deletes the section, which still uses both, while they are alive.
    test::FakeTime time;
    ServerClock serverClock{time};
    HomeResponse home = test::fixtureHome();
    QWidget window;
    MidtermSection *section = nullptr;
    int refreshes = 0;
    std::vector<std::int64_t> started;
    std::vector<std::int64_t> opened;
};

// A row whose start and deadline both passed in August, while the fixture's server time is in
// October. It is copied from the scheduled row but has its own id, 21, so that both can be in one
// list.
MidtermRow missedRow() {
    MidtermRow row = test::fixtureMidterm(kScheduled);
    row.midtermId = 21;
    row.title = "August Midterm · Reading and Writing";
    row.isBeforeStart = false;
    row.availableAt = Instant{std::chrono::sys_days{std::chrono::August / 10 / 2026} + 9h};
    row.deadline = Instant{std::chrono::sys_days{std::chrono::August / 10 / 2026} + 12h + 30min};
    return row;
}

// One section is used for the whole table, so each case also checks that setRows() and the tab
// click replace what the case before it left behind.
TEST_F(MidtermSectionTest, GroupsAndTabsOverTheFixtureReply) {
    struct Case {
        const char *name;
        std::vector<MidtermRow> rows;
        MidtermTab tab;
        std::vector<QString> groups;
        std::vector<std::int64_t> cards;
        // True only when there are no rows at all. A tab that filters out every row, as in
        // \"past-tab-only-available\", shows neither groups nor the note.
        bool emptyNote;
    };
    std::vector<MidtermRow> withMissed = home.midterms;
    // The missed row is added last, yet its group is expected before the past attempts: the order
    // of groups comes from the section, not from the list.
    withMissed.push_back(missedRow());
    std::vector<MidtermRow> availableOnly{test::fixtureMidterm(kOpenMath)};
    const Case cases[] = {
        {"all",
         home.midterms,
         MidtermTab::all,
         {"Available now 2", "Scheduled 1", "Past attempts 1"},
         {kOpenMath, kResit, kScheduled, kPast},
         false},
        {"available", home.midterms, MidtermTab::available, {"Available now 2"}, {14, 10}, false},
        {"scheduled", home.midterms, MidtermTab::scheduled, {"Scheduled 1"}, {kScheduled}, false},
        {"past-with-missed",
         withMissed,
         MidtermTab::past,
         {"Missed 1", "Past attempts 1"},
         {21, kPast},
         false},
        {"all-with-missed",
         withMissed,
         MidtermTab::all,
         {"Available now 2", "Scheduled 1", "Missed 1", "Past attempts 1"},
         {kOpenMath, kResit, kScheduled, 21, kPast},
         false},
        {"past-tab-only-available", availableOnly, MidtermTab::past, {}, {}, false},
        {"no-midterms", {}, MidtermTab::all, {}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        section->setRows(c.rows);
        // The tab's enum value is used as the index of its segment, so the order of MidtermTab and
        // the order of the segments must stay the same.
        QTest::mouseClick(section->tabs()->segments()[static_cast<std::size_t>(c.tab)],
                          Qt::LeftButton);
        EXPECT_EQ(section->tab(), c.tab);
        EXPECT_EQ(section->tabs()->current().toInt(), static_cast<int>(c.tab));
        EXPECT_EQ(shownTitles(), c.groups);
        EXPECT_EQ(shownIds(), c.cards);
        // isVisibleTo() asks whether the note would show if the section did, so the answer does
        // not depend on the state of the window.
        EXPECT_EQ(section->emptyNote()->isVisibleTo(section), c.emptyNote);
        EXPECT_TRUE(section->tabs()->isVisibleTo(section)) << "the tabs always show";
        test::saveShot(window, QStringLiteral("midterms-") + QString::fromLatin1(c.name));
    }
    const QLabel *note = section->emptyNote()->findChild<QLabel *>();
    EXPECT_EQ(note->text(),
              QStringLiteral("No midterms yet. When your teacher assigns one, it appears here."));
}

// Each case puts a single row into the section and compares the whole card: its kind, badge,
// button, pill, detail line and score. Fields left empty in the table check that the part is
// absent.
TEST_F(MidtermSectionTest, EachCardSaysWhatCanBeDoneNow) {
    struct Case {
        const char *name;
        MidtermRow row;
        MidtermCardKind kind;
        QString status;
        QRgb statusText;
        QString action; // empty: no button
        QString pill;   // empty: no pill
        QString detail; // empty: no line under it
        QString score;  // empty: no score
    };
    MidtermRow awaitingCode = test::fixtureMidterm(kScheduled);
    // The start time is kept, so this shows that waiting for the code takes the place of the
    // countdown: the pill and the detail line speak of the teacher instead of a date.
    awaitingCode.awaitingCode = true;
    MidtermRow unscheduled = test::fixtureMidterm(kScheduled);
    // With no start time there is nothing to count down to, so the pill falls back to
    // \"Scheduled\" and no detail line appears.
    unscheduled.availableAt.reset();
    MidtermRow awaitingResults = test::fixtureMidterm(kPast);
    awaitingResults.resultsVisible = false;
    MidtermRow awaitingNoAttempt = awaitingResults;
    // Differs from awaitingResults only in having no attempt. That turns \"Awaiting results\" from
    // the label of a button into a pill.
    awaitingNoAttempt.attemptId.reset();
    MidtermRow noScore = test::fixtureMidterm(kPast);
    noScore.score.reset();
    MidtermRow resumed = test::fixtureMidterm(kOpenMath);
    // The open row with a running attempt: the badge changes from \"Available\" to \"In progress\"
    // and the button from \"Start\" to \"Resume\", while the kind stays available.
    resumed.attemptId = 4500;
    resumed.state = "IN_PROGRESS";
    const Case cases[] = {
        {"open", test::fixtureMidterm(kOpenMath), MidtermCardKind::available, "Available",
         0xFF21539E, "Start", "", "", ""},
        {"resume", resumed, MidtermCardKind::available, "In progress", 0xFF21539E, "Resume", "", "",
         ""},
        {"resit", test::fixtureMidterm(kResit), MidtermCardKind::available, "Re-sit available",
         0xFFB45309, "Start re-sit", "", "", ""},
        {"scheduled", test::fixtureMidterm(kScheduled), MidtermCardKind::scheduled, "Scheduled",
         0xFF64748B, "", "Opens Oct 12", "starts in 1d 0h 0m", ""},
        {"unscheduled", unscheduled, MidtermCardKind::scheduled, "Scheduled", 0xFF64748B, "",
         "Scheduled", "", ""},
        {"awaiting-code", awaitingCode, MidtermCardKind::scheduled, "Not started", 0xFF64748B, "",
         "Waiting for teacher", "Your teacher hasn't started this yet", ""},
        {"missed", missedRow(), MidtermCardKind::missed, "Missed", 0xFFB91C1C, "",
         "Deadline passed", "closed Aug 10, 12:30 PM", ""},
        {"past", test::fixtureMidterm(kPast), MidtermCardKind::past, "Completed", 0xFF0B7A4F,
         "View result", "", "", "680 / 800"},
        {"past-no-score", noScore, MidtermCardKind::past, "Completed", 0xFF0B7A4F, "View result",
         "", "", "— / 800"},
        {"awaiting-results", awaitingResults, MidtermCardKind::past, "Completed", 0xFF0B7A4F,
         "Awaiting results", "", "", ""},
        {"awaiting-no-attempt", awaitingNoAttempt, MidtermCardKind::past, "Completed", 0xFF0B7A4F,
         "", "Awaiting results", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        section->setRows({c.row});
        // Looked up again after each setRows(), because several cases share an id with different
        // contents and a changed row gets a new card.
        MidtermRowCard *card = section->card(c.row.midtermId);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->kind(), c.kind);
        EXPECT_EQ(card->accessibleName(),
                  QString::fromStdString(c.row.title) + QStringLiteral(", ") + c.status);
        EXPECT_EQ(card->statusBadge()->label(), c.status);
        EXPECT_EQ(card->statusBadge()->look().foreground, c.statusText);
        // A part the card does not have is read as an empty string, which is how the table writes
        // \"none\". The pill and the score are read the same way.
        EXPECT_EQ(card->actionButton() ? card->actionButton()->label() : QString(), c.action);
        EXPECT_EQ(card->pill() ? card->pill()->label() : QString(), c.pill);
        // The detail label can exist while hidden, so its text counts only when it is visible.
        const bool detailShown = card->detailLabel() && card->detailLabel()->isVisibleTo(card);
        EXPECT_EQ(detailShown ? card->detailLabel()->text() : QString(), c.detail);
        EXPECT_EQ(card->scoreLabel() ? card->scoreLabel()->text() : QString(), c.score);
        test::saveShot(window, QStringLiteral("midterm-card-") + QString::fromLatin1(c.name));
    }
}

TEST_F(MidtermSectionTest, StartAndResultButtonsHandTheRowOnAndOfflineDisablesStart) {
    section->setRows(home.midterms);
    QTest::mouseClick(section->card(kOpenMath)->actionButton(), Qt::LeftButton);
    QTest::mouseClick(section->card(kResit)->actionButton(), Qt::LeftButton);
    QTest::mouseClick(section->card(kPast)->actionButton(), Qt::LeftButton);
    // A re-sit goes through the same start callback as a first attempt, in click order, and the
    // past row does not reach it.
    EXPECT_EQ(started, (std::vector<std::int64_t>{kOpenMath, kResit}));
    EXPECT_EQ(opened, (std::vector<std::int64_t>{kPast}));

    section->setOffline(true);
    // This pointer is used again after the section goes back online, so setOffline() has to change
    // the card in place and not replace it.
    MidtermRowCard *card = section->card(kOpenMath);
    EXPECT_FALSE(card->actionButton()->isEnabled());
    ASSERT_TRUE(card->detailLabel()->isVisibleTo(card));
    EXPECT_EQ(card->detailLabel()->text(), QStringLiteral("Needs a connection to start"));
    QTest::mouseClick(card->actionButton(), Qt::LeftButton);
    EXPECT_EQ(started.size(), 2u) << "a disabled start does nothing";
    EXPECT_TRUE(section->card(kPast)->actionButton()->isEnabled()) << "results open offline";
    test::saveShot(window, QStringLiteral("midterms-offline"));

    section->setOffline(false);
    EXPECT_TRUE(card->actionButton()->isEnabled());
    EXPECT_FALSE(card->detailLabel()->isVisibleTo(card));
}

// Cards are compared by address: an equal row must keep its widget, while a row with any
// difference, here only the title, is given a new one.
TEST_F(MidtermSectionTest, UnchangedRowsKeepTheirCardsAndAChangedRowGetsANewOne) {
    section->setRows(home.midterms);
    MidtermRowCard *open = section->card(kOpenMath);
    MidtermRowCard *past = section->card(kPast);
    std::vector<MidtermRow> changed = home.midterms;
    // Index 0 has to be the open math row, since the checks below expect card 14 to be the one
    // replaced.
    changed[0].title = "October Midterm · Math (room 4)";
    section->setRows(changed);
    EXPECT_EQ(section->card(kPast), past);
    // The old pointer is only compared here, not read, as its card has been replaced.
    EXPECT_NE(section->card(kOpenMath), open);
    EXPECT_EQ(section->card(kOpenMath)->row().title, changed[0].title);
}

// The scheduled fixture row, 90 seconds before its start by server time.
MidtermRow startsIn90s(Instant serverNow) {
    MidtermRow row = test::fixtureMidterm(kScheduled);
    row.availableAt = serverNow + 90s;
    return row;
}

// Follows one row from 90 seconds before its start to after it: 90 s reads \"1m 30s\", one second
// later \"1m 29s\", and after 89 s \"0m 1s\". At 90 s the countdown goes and one refresh is asked
// for.
TEST_F(MidtermSectionTest, CountdownTicksEverySecondAndItsStartRefreshesOnce) {
    const MidtermRow row = startsIn90s(home.serverNow);
    section->setRows({row});
    ASSERT_TRUE(section->tickerRunning());
    // Finds the card anew on each call, since setRows() may replace it, and reads a hidden label
    // as an empty string.
    auto detail = [this] {
        StyledLabel *label = section->card(kScheduled)->detailLabel();
        return label->isVisibleTo(section) ? label->text() : QString();
    };
    EXPECT_EQ(detail(), QStringLiteral("starts in 1m 30s"));
    time.advance(1s);
    EXPECT_EQ(detail(), QStringLiteral("starts in 1m 29s"));
    time.advance(88s);
    EXPECT_EQ(detail(), QStringLiteral("starts in 0m 1s"));
    EXPECT_EQ(refreshes, 0);
    time.advance(1s);
    EXPECT_EQ(refreshes, 1) << "the start passed by the server's clock";
    EXPECT_EQ(detail(), QString()) << "no countdown once the start passed";
    // The section remembers which rows it has refreshed for. That is what keeps the later ticks
    // and the repeated reply below from asking again.
    EXPECT_EQ(section->refreshedIds(), (std::set<std::int64_t>{kScheduled}));

    // The reply still calls it scheduled: no second refresh from the section.
    section->setRows({row});
    time.advance(5s);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(detail(), QString());

    // Once it opens nothing waits any more and the ticker stops.
    MidtermRow opened = row;
    opened.isBeforeStart = false;
    opened.isOpen = true;
    section->setRows({opened});
    EXPECT_FALSE(section->tickerRunning());
    // The ticker is the only timer the section puts on the fake scheduler here, so zero shows that
    // it was cancelled and not merely ignored.
    EXPECT_EQ(time.pendingTimers(), 0u);
}

// Every case starts from a row that waits and changes at most one thing, so each failing line
// names the one condition that was missed. Only the first case waits, so the second also shows
// that setRows() stops a running ticker.
TEST_F(MidtermSectionTest, TheTickerRunsOnlyWhileARowWaitsForItsStart) {
    struct Case {
        const char *name;
        void (*change)(MidtermRow &);
        bool waits;
    };
    const Case cases[] = {
        {"before start", [](MidtermRow &) {}, true},
        {"awaiting code", [](MidtermRow &row) { row.awaitingCode = true; }, false},
        {"no start time", [](MidtermRow &row) { row.availableAt.reset(); }, false},
        {"handed in", [](MidtermRow &row) { row.submitted = true; }, false},
        {"open", [](MidtermRow &row) { row.isOpen = true; }, false},
        {"not before start", [](MidtermRow &row) { row.isBeforeStart = false; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MidtermRow row = startsIn90s(home.serverNow);
        c.change(row);
        section->setRows({row});
        EXPECT_EQ(section->tickerRunning(), c.waits);
        // Counts timers as well as asking the section: one while waiting, so ticks do not pile up,
        // and none otherwise.
        EXPECT_EQ(time.pendingTimers(), c.waits ? 1u : 0u);
    }
}

TEST_F(MidtermSectionTest, TheTickerStopsWithTheSection) {
    section->setRows({startsIn90s(home.serverNow)});
    ASSERT_EQ(time.pendingTimers(), 1u);
    // Deleting a child widget also takes it out of its parent, so the window will not delete it a
    // second time.
    delete section;
    section = nullptr;
    EXPECT_EQ(time.pendingTimers(), 0u);
    // Goes past the 90 second start, so a tick left behind would have asked for a refresh.
    time.advance(100s);
    EXPECT_EQ(refreshes, 0);
}

} // namespace
} // namespace quorlan
