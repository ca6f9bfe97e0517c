/*
 * Runs the library page inside a real shell and navigator window over a fake home API, and checks
 * what it shows and what its controls do. A test answers or fails a refresh of the HomeController,
 * the page redraws from that, and clicks or typing then go to the LibraryController or out through
 * the route functions, which just record ids. Time is fake and events are drained by hand, so each
 * helper settles the page before the test looks at it. Screenshots are saved along the way but not
 * compared.
 */
#include "app_look.h"
#include "core/api/fixtures/fixture_v1_api.h"
#include "core/store/store_test_support.h"
#include "event_loop.h"
#include "fake_time.h"
#include "features/home/fake_home_api.h"
#include "features/home/home_controller.h"
#include "features/library/booklet_card.h"
#include "features/library/history_dialog.h"
#include "features/library/library_controller.h"
#include "features/library/library_filter_bar.h"
#include "features/library/library_no_data.h"
#include "features/library/library_screen.h"
#include "features/library/library_search_row.h"
#include "features/library/library_section.h"
#include "features/library/library_style.h"
#include "features/library/paper_groups_view.h"
#include "features/services/app_services.h"
#include "features/shell/app_shell.h"
#include "features/shell/shell_section.h"
#include "test_output.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/app_icon_button.h"
#include "uikit/controls/app_link_button.h"
#include "uikit/controls/app_text_field.h"
#include "uikit/controls/empty_state.h"
#include "uikit/controls/filter_segment.h"
#include "uikit/controls/group_header.h"
#include "uikit/controls/hinted_line_edit.h"
#include "uikit/controls/segmented_filter.h"
#include "uikit/theme/app_fonts.h"
#include "uikit/theme/app_theme.h"
#include "uikit/theme/styled_label.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <qn/toolkit/navigator.h>
#include <string>
#include <vector>

namespace quorlan {
namespace {

using namespace std::chrono_literals;
using test::observe;

// The least session that HomeController needs: one student, always signed in. An update to the
// student is accepted and dropped.
class SignedIn final : public HomeSession {
public:
    bool isSignedIn() const override { return true; }
    std::optional<std::int64_t> sessionUserId() const override { return 4411; }
    QCoro::Task<> updateStudent(Student) override { co_return; }
};

// For checks on which papers show, whatever their order on the page.
std::vector<std::int64_t> sorted(std::vector<std::int64_t> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

// What the card actions asked of the shared routes.
struct Routed {
    std::vector<std::int64_t> launched; // paper ids
    std::vector<std::int64_t> results;  // attempt ids
};

// The home reply of the built-in fixtures.
HomeResponse fixtureReply(test::FakeTime &time) {
    FixtureV1Api fixtures(time, time);
    // The call is started first and observed, then the clock passes the fixture's delay, and
    // draining lets the coroutine finish. The caller's own clock is moved on by this delay too.
    auto fetch = observe(fixtures.home(std::nullopt));
    time.advance(FixtureV1Api::kCallDelay);
    EXPECT_TRUE(qn::test::drainUntil([&] { return fetch->isSettled(); }));
    return *fetch->outcome().get().home;
}

// The library page in a window whose root navigator can show dialogs.
class LibraryScreenTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { test::useAppLook(); }

    LibraryScreenTest() {
        services.home = &home;
        services.library = &library;
        services.launchExam = [this](QWidget *, ExamRequest request) -> QCoro::Task<> {
            // The cards are expected to ask for a past-paper exam; std::get would throw on another
            // kind of request.
            routed.launched.push_back(std::get<PastpaperExamRequest>(request).paper.id);
            co_return;
        };
        services.openPastpaperResult = [this](QWidget *, std::int64_t attempt,
                                              std::optional<PastpaperRow>) -> QCoro::Task<> {
            routed.results.push_back(attempt);
            co_return;
        };
        window.addRoute(QStringLiteral("home"), [this](const QVariant &) {
            // The route builds the page, so screen stays null until the navigator opens "home".
            // The tests keep this plain pointer while the page lives in the shell.
            screen = new LibraryScreen(services);
            return new AppShell(services, ShellSection::pastPapers, std::nullopt, screen);
        });
        window.resize(1440, 900);
        // Opening the route runs the builder above, and the events drained below let the window
        // settle before the test body starts.
        window.resetTo(QStringLiteral("home"));
        window.show();
        qn::test::drainEvents();
    }

    // Calls still open, such as the one the loading state leaves behind, are failed first so that
    // the refreshes waiting on them can end. Only then is the home controller cleared, while the
    // members it uses are still alive.
    ~LibraryScreenTest() override {
        for (auto &call : api.calls) {
            if (!call.answer->isSettled())
                call.answer->fail(std::make_exception_ptr(NetworkError("test over")));
        }
        qn::test::drainEvents();
        test::await(home.clear());
    }

    // The refresh has to start first, because the answer goes to the newest recorded call. ASSERT
    // macros need a void function, and a failed one leaves this helper but not the test that
    // called it.
    void answerWith(HomeResponse reply) {
        auto done = observe(home.refresh());
        time.advance(1s);
        api.answer(api.calls.size() - 1, {false, std::move(reply), "\"v1\""});
        ASSERT_TRUE(qn::test::drainUntil([&] { return done->isSettled(); }));
        qn::test::drainEvents();
    }

    // A template so that the exception keeps its own type, which decides the panel: NetworkError
    // leads to the offline panel and ApiError to the error panel.
    template <class Failure> void failWith(Failure failure) {
        auto done = observe(home.refresh());
        api.fail(api.calls.size() - 1, std::move(failure));
        ASSERT_TRUE(qn::test::drainUntil([&] { return done->isSettled(); }));
        qn::test::drainEvents();
    }

    template <class W> W *find(const QString &name) { return window.findChild<W *>(name); }

    // The dialog on screen; a closed one may linger until it is deleted.
    HistoryDialog *openDialog() {
        // Visibility tells the open dialog from closed ones that are still children of the window.
        for (HistoryDialog *dialog : window.findChildren<HistoryDialog *>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    QString countText() { return screen->section()->searchRow()->countLabel()->text(); }

    // The order comes from the controller's view and the presence from the widgets: an id is
    // listed when its card exists and is visible. Comparing the result therefore tests the page
    // and not just the filter.
    std::vector<std::int64_t> shownCards() {
        std::vector<std::int64_t> ids;
        // In the order the page shows them.
        for (const PaperGroup &group : library.viewFor(screen->section()->rows()).groups) {
            for (const PaperItem &item : group.items) {
                BookletCard *card = screen->section()->groups()->card(item.row.id);
                if (card && card->isVisible())
                    ids.push_back(item.row.id);
            }
        }
        return ids;
    }

    void click(QWidget *widget) {
        // Checked first because a hidden or missing widget could not be clicked by a student
        // either; the object name in the message tells which one it was.
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        QTest::mouseClick(widget, Qt::LeftButton);
        qn::test::drainEvents();
    }

    void saveShot(const QString &name) {
        window.grab().save(qn::test::testOutputPath(name + QStringLiteral(".png")));
    }

    // Members are destroyed from last to first, so the order here matters: the window and its
    // pages go before the services and controllers they use, and the folder goes after the
    // database opened inside it.
    test::TempFolder folder;
    test::FakeTime time;
    ServerClock serverClock{time};
    test::FakeHomeApi api;
    SignedIn session;
    // The one fake clock serves as both clock and scheduler. The user store, by contrast, is a
    // real database in the temporary folder.
    HomeController home{{
        .api = api,
        .session = session,
        .openUserStore = [this](std::int64_t userId) -> QCoro::Task<std::unique_ptr<UserStore>> {
            co_return std::make_unique<UserStore>(
                userId, std::make_unique<AppDatabase>(folder / "user.db"));
        },
        .clock = time,
        .serverClock = serverClock,
        .scheduler = time,
        .log = [](const std::string &, const std::string &) {},
    }};
    LibraryController library;
    AppServices services;
    Routed routed;
    qn::Navigator window;
    LibraryScreen *screen = nullptr;
    // Keeps the unfinished refresh of the loading state alive while the page is examined.
    std::shared_ptr<Completion<void>> pending;
};

// One state of the page: how the home controller gets there and what the
// page shows.
struct StateCase {
    // Used for the name of the test and for that of its screenshot.
    const char *name;
    std::function<void(LibraryScreenTest &)> reach;
    const char *shown; // object name of the one panel that shows
    QString count;     // the paper count, when the library shows
};

class LibraryScreenStates : public LibraryScreenTest,
                            public ::testing::WithParamInterface<StateCase> {};

// The six panels have to exist in every state, with exactly the expected one visible. A panel that
// stays up beside another fails here as surely as one that is missing.
TEST_P(LibraryScreenStates, ShowsTheStatesPanelOnly) {
    const StateCase &state = GetParam();
    state.reach(*this);
    qn::test::drainEvents();
    const QStringList panels = {
        QStringLiteral("library.noData.loading"), QStringLiteral("library.noData.offline"),
        QStringLiteral("library.noData.error"),   QStringLiteral("library.groups"),
        QStringLiteral("library.noMatch"),        QStringLiteral("library.noPapers"),
    };
    for (const QString &panel : panels) {
        QWidget *widget = find<QWidget>(panel);
        ASSERT_NE(widget, nullptr) << panel.toStdString();
        EXPECT_EQ(widget->isVisible(), panel == QLatin1String(state.shown)) << panel.toStdString();
    }
    // The three states without data leave the count empty, and it is then not checked.
    if (!state.count.isEmpty()) {
        EXPECT_EQ(countText(), state.count);
    }
    saveShot(QStringLiteral("library-") + QLatin1String(state.name));
}

// Each case drives the home controller to its state through the fixture's helpers. Loading starts
// a refresh and leaves it unanswered, so it is the fixture's destructor that settles the call.
INSTANTIATE_TEST_SUITE_P(
    Page, LibraryScreenStates,
    ::testing::Values(
        StateCase{"loading",
                  [](LibraryScreenTest &t) { t.pending = observe(t.home.refresh()); },
                  "library.noData.loading",
                  {}},
        StateCase{"offline",
                  [](LibraryScreenTest &t) { t.failWith(NetworkError("no route to host")); },
                  "library.noData.offline",
                  {}},
        StateCase{"error",
                  [](LibraryScreenTest &t) {
                      t.failWith(ApiError(503, ApiErrorBody{.detail = "Down for maintenance."}));
                  },
                  "library.noData.error",
                  {}},
        StateCase{"papers", [](LibraryScreenTest &t) { t.answerWith(fixtureReply(t.time)); },
                  "library.groups", QStringLiteral("6 papers")},
        StateCase{"no-match",
                  [](LibraryScreenTest &t) {
                      // The papers have to arrive before the query, since without them the page
                      // would still show a no-data panel. None of the six matches, which gives "0
                      // of 6 papers".
                      t.answerWith(fixtureReply(t.time));
                      t.library.setQuery("no such paper");
                  },
                  "library.noMatch", QStringLiteral("0 of 6 papers")},
        StateCase{"no-papers",
                  [](LibraryScreenTest &t) {
                      // A good reply with an empty list is a state of its own: nothing is filtered
                      // out, so the count reads "0 papers" and the panel is not the no-match one.
                      HomeResponse reply = fixtureReply(t.time);
                      reply.pastpapers.clear();
                      t.answerWith(reply);
                  },
                  "library.noPapers", QStringLiteral("0 papers")}),
    [](const auto &info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "no-match"
        // becomes "no_match".
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// Filters are changed by clicks, typing, Escape, the two clear buttons and the controller itself,
// and after each change the controls, the filters and the count have to agree.
TEST_F(LibraryScreenTest, FiltersBySegmentClicksAndSearchByTyping) {
    answerWith(fixtureReply(time));
    EXPECT_EQ(shownCards().size(), 6u);
    EXPECT_FALSE(screen->section()->searchRow()->clearLink()->isVisible());
    // Cards and headers that still apply are kept through every change.
    BookletCard *completed = screen->section()->groups()->card(43);
    GroupHeader *august = screen->section()->groups()->headers()[1];

    // Papers 43 and 44 are the international ones, so the count falls to 2 of 6 and the clear link
    // appears.
    click(find<FilterSegment>(QStringLiteral("library.filter.region.INTL")));
    EXPECT_EQ(library.filters().region, RegionFilter::international);
    EXPECT_EQ(countText(), QStringLiteral("2 of 6 papers"));
    EXPECT_EQ(sorted(shownCards()), (std::vector<std::int64_t>{43, 44}));
    EXPECT_TRUE(screen->section()->searchRow()->clearLink()->isVisible());
    EXPECT_TRUE(find<FilterSegment>(QStringLiteral("library.filter.region.INTL"))->isSelected());
    // The pointers are compared with those taken before the click: the card is the same widget,
    // not a new one with the same contents.
    EXPECT_EQ(screen->section()->groups()->card(43), completed);
    ASSERT_EQ(screen->section()->groups()->headers().size(), 1u);
    // The second header has become the first, because the group above it lost its cards and its
    // header with them.
    EXPECT_EQ(screen->section()->groups()->headers()[0], august);
    saveShot(QStringLiteral("library-filtered"));

    click(find<FilterSegment>(QStringLiteral("library.filter.region.ALL")));
    // The region went back to ALL just above, so the 2 of 6 here come from the status alone.
    click(find<FilterSegment>(QStringLiteral("library.filter.status.progress")));
    EXPECT_EQ(countText(), QStringLiteral("2 of 6 papers"));

    click(screen->section()->searchRow()->clearLink());
    EXPECT_EQ(library.filters(), LibraryFilters{});
    EXPECT_EQ(countText(), QStringLiteral("6 papers"));

    HintedLineEdit *editor = screen->searchField()->editor();
    // Typed into the editor key by key, so the path from the text box to the controller's query is
    // tested as well.
    QTest::keyClicks(editor, QStringLiteral("june"));
    qn::test::drainEvents();
    EXPECT_EQ(library.filters().query, "june");
    EXPECT_EQ(countText(), QStringLiteral("2 of 6 papers"));
    EXPECT_EQ(sorted(shownCards()), (std::vector<std::int64_t>{37, 38}));
    saveShot(QStringLiteral("library-search"));

    // Escape has to empty both the box and the query; if just one of them changed, the cards would
    // not match the text on screen.
    QTest::keyClick(editor, Qt::Key_Escape);
    qn::test::drainEvents();
    EXPECT_EQ(editor->text(), QString());
    EXPECT_EQ(library.filters().query, "");
    EXPECT_EQ(countText(), QStringLiteral("6 papers"));

    // So does the field's clear button.
    QTest::keyClicks(editor, QStringLiteral("form"));
    click(screen->searchField()->clearButton());
    EXPECT_EQ(editor->text(), QString());
    EXPECT_EQ(library.filters().query, "");

    // Clearing from the controller empties the box too.
    QTest::keyClicks(editor, QStringLiteral("math"));
    library.clearFilters();
    qn::test::drainEvents();
    EXPECT_EQ(editor->text(), QString());
}

// Covers the year filter, whose choices are taken from the papers at hand, together with the panel
// that shows when nothing matches.
TEST_F(LibraryScreenTest, TheNoMatchPanelClearsEverythingAndTheYearChoiceFollowsThePapers) {
    answerWith(fixtureReply(time));
    SegmentedFilter *years = screen->section()->filterBar()->filter(LibraryFilterBar::Slot::year);
    ASSERT_NE(years, nullptr);
    EXPECT_EQ(years->segments().size(), 2u) << "All, and the one year of every paper";

    // A stored year that no paper has: All is selected and nothing counts
    // as a filter.
    library.setYear("1999");
    qn::test::drainEvents();
    EXPECT_EQ(years->current().toString(), QStringLiteral("ALL"));
    EXPECT_FALSE(screen->section()->searchRow()->clearLink()->isVisible());
    EXPECT_EQ(countText(), QStringLiteral("6 papers"));

    // No paper matches "zzz", which brings up the panel. Its button has to clear the year 1999 as
    // well as the query, which is why the whole filters are compared with the defaults.
    QTest::keyClicks(screen->searchField()->editor(), QStringLiteral("zzz"));
    qn::test::drainEvents();
    click(screen->section()->noMatchPanel()->actionButton());
    EXPECT_EQ(library.filters(), LibraryFilters{});
    EXPECT_EQ(screen->searchField()->text(), QString());

    // With no dates there are no years to choose from, so the year filter is removed and looking
    // it up gives null.
    HomeResponse undated = fixtureReply(time);
    for (PastpaperRow &row : undated.pastpapers)
        row.practiceDate.reset();
    answerWith(undated);
    EXPECT_EQ(screen->section()->filterBar()->filter(LibraryFilterBar::Slot::year), nullptr);
}

// Papers 52, 51, 44 and 43 stand for the new, in-progress, assigned-again and completed states.
// The first three launch the exam and the last opens its result.
TEST_F(LibraryScreenTest, CardsRunTheirActionByButtonAndByTheWholeCard) {
    answerWith(fixtureReply(time));
    // Looks the card up at each use, so no pointer is carried over from one reply to the next.
    const auto card = [&](std::int64_t id) { return screen->section()->groups()->card(id); };
    EXPECT_EQ(card(52)->actionButton()->label(), QStringLiteral("Start"));
    EXPECT_EQ(card(51)->actionButton()->label(), QStringLiteral("Resume"));
    EXPECT_EQ(card(51)->actionButton()->tone(), AppButtonTone::amber);
    EXPECT_EQ(card(44)->actionButton()->label(), QStringLiteral("Start again"));
    EXPECT_EQ(card(43)->actionButton()->label(), QStringLiteral("See score"));

    click(card(52)->actionButton());
    // This click goes to the card itself, the other two to buttons. Comparing the whole list shows
    // that each click launched its paper exactly once.
    click(card(51));
    click(card(44)->actionButton());
    EXPECT_EQ(routed.launched, (std::vector<std::int64_t>{52, 51, 44}));

    click(card(43)->actionButton());
    ASSERT_EQ(routed.results.size(), 1u);
    // The result is opened by attempt id and not by paper id, so the id is read from the card's
    // own state.
    EXPECT_EQ(routed.results[0], *card(43)->item().state.lastAttemptId);

    // A completed card that lost its last attempt does nothing.
    HomeResponse broken = fixtureReply(time);
    for (PastpaperRow &row : broken.pastpapers) {
        // The paper stays completed and loses just the attempt id, so the card still offers its
        // score with nothing to open.
        if (row.id == 43)
            row.state.lastAttemptId.reset();
    }
    answerWith(broken);
    click(card(43)->actionButton());
    click(card(43));
    // Still the one result from the click before the second reply.
    EXPECT_EQ(routed.results.size(), 1u);
}

TEST_F(LibraryScreenTest, HistoryOpensTheChosenAttemptAndCloseOpensNothing) {
    answerWith(fixtureReply(time));
    BookletCard *completed = screen->section()->groups()->card(43);
    ASSERT_NE(completed->historyLink(), nullptr);
    EXPECT_EQ(completed->historyLink()->label(), QStringLiteral("History · 2 attempts"));
    EXPECT_EQ(screen->section()->groups()->card(38)->historyLink(), nullptr)
        << "one finished sitting: no history";
    EXPECT_EQ(screen->section()->groups()->card(52)->historyLink(), nullptr);

    click(completed->historyLink());
    HistoryDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->rows().size(), 2u);
    // The first row is attempt 2 of 2: the newest sitting is on top.
    EXPECT_EQ(dialog->rows()[0]->objectName(), QStringLiteral("library.history.attempt.2"));
    EXPECT_NE(dialog->findChild<QWidget *>(QStringLiteral("library.history.latest")), nullptr);
    saveShot(QStringLiteral("library-history"));
    click(dialog->closeButton());
    // Closing the dialog is not a choice, so no attempt may have been opened.
    EXPECT_TRUE(routed.results.empty());

    click(completed->historyLink());
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Read before the click, because the dialog and its rows may be gone afterwards.
    const std::int64_t older = dialog->rows()[1]->attemptId();
    click(dialog->rows()[1]);
    EXPECT_EQ(routed.results, (std::vector<std::int64_t>{older}));
}

TEST_F(LibraryScreenTest, TheSearchShortcutFocusesTheBoxAndBannersGoOnTop) {
    answerWith(fixtureReply(time));
    screen->focusSearch();
    qn::test::drainEvents();
    EXPECT_TRUE(screen->searchField()->editor()->hasFocus());

    auto *banner = new QWidget;
    banner->setObjectName(QStringLiteral("banner"));
    banner->setFixedHeight(40);
    screen->setBanners(banner);
    qn::test::drainEvents();
    EXPECT_TRUE(banner->isVisible());
    // The two widgets may have different parents, so both positions are mapped to the page before
    // they are compared. A smaller y is higher up.
    EXPECT_LT(banner->mapTo(screen, QPoint()).y(),
              find<QWidget>(QStringLiteral("library.heading"))->mapTo(screen, QPoint()).y());
}

TEST_F(LibraryScreenTest, TryAgainRefreshesAndWaitsDisabledWhileItRuns) {
    failWith(NetworkError("no route to host"));
    AppButton *retry = screen->noData()->offlinePanel()->actionButton();
    EXPECT_EQ(retry->label(), QStringLiteral("Try again"));
    // The failed refresh has already recorded a call, so the test counts from here and expects
    // exactly one more.
    const std::size_t callsBefore = api.calls.size();
    click(retry);
    EXPECT_EQ(api.calls.size(), callsBefore + 1);
    EXPECT_EQ(retry->label(), QStringLiteral("Trying again…"));
    // The button stays in place but takes no presses while its refresh runs.
    EXPECT_FALSE(retry->isLive());
    saveShot(QStringLiteral("library-trying-again"));

    // Answers the call that the button made. The answerWith helper would not do here, as it starts
    // a refresh of its own.
    api.answer(api.calls.size() - 1, {false, fixtureReply(time), "\"v2\""});
    ASSERT_TRUE(qn::test::drainUntil([&] { return !home.refreshing(); }));
    qn::test::drainEvents();
    EXPECT_FALSE(screen->noData()->isVisible());
    EXPECT_EQ(countText(), QStringLiteral("6 papers"));
}

// The number of columns grows with the width, two at 1000 and three at 1176, and never falls below
// one, even at a width of 100.
TEST(PaperGrid, ColumnsFollowTheWidth) {
    const LibraryStyle &style = LibraryStyle::standard();
    const std::vector<std::pair<int, int>> cases = {{900, 2}, {1000, 2}, {1176, 3},
                                                    {379, 1}, {100, 1},  {2000, 4}};
    for (const auto &[width, columns] : cases)
        EXPECT_EQ(PaperGroupsView::columnsFor(width, style), columns) << width;
}

} // namespace
} // namespace quorlan
