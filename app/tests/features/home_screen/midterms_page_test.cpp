/*
 * Checks MidtermsPage against a real HomeController whose backend answers are given by hand
 * through HomeServices. A test builds the page on s.services, then answers or fails refreshes, and
 * reads what the page made of the controller's new state: skeleton, panel, banner or section.
 * Before the first reply a failure fills the panel; after one, the section stays and the failure
 * goes into a banner. HomeServices is declared before the page in each test, so the page is gone
 * before the services it uses.
 */
#include "features/home_screen/home_banners.h"
#include "features/home_screen/home_no_data.h"
#include "features/home_screen/home_skeleton.h"
#include "features/home_screen/midterm_row_card.h"
#include "features/home_screen/midterm_section.h"
#include "features/home_screen/midterms_page.h"
#include "home_fixture.h"
#include "home_services.h"
#include "screen_test_support.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/empty_state.h"
#include "uikit/controls/notice_banner.h"
#include "uikit/theme/styled_label.h"

#include <QTest>
#include <QVBoxLayout>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

using namespace std::chrono_literals;

// Makes a 503 reply. With a detail the page shows that text as its message; with nullopt it falls
// back to its own wording, and the table below tests both.
ApiError serverError(std::optional<std::string> detail) {
    ApiErrorBody body;
    body.detail = std::move(detail);
    body.code = "unavailable";
    return ApiError(503, std::move(body));
}

TEST(MidtermsPage, ShowsTheHomeControllersStateInItsBannersPanelAndSection) {
    test::useUtcAsLocalTime();
    test::useAppLook();
    struct Case {
        const char *name;
        // Runs after the page is built and shown, so each case also proves that the page follows
        // changes in the controller and does not just read it once.
        std::function<void(test::HomeServices &)> arrange;
        bool skeleton;
        QString panelHeading; // empty: no panel
        QString panelBody;
        bool panelIsError;
        QString bannerTitle; // empty: no banner
        QString bannerMessage;
        NoticeTone bannerTone;
        bool section;
    };
    const HomeResponse reply = test::fixtureHome();
    const Case cases[] = {
        {"loading", [](test::HomeServices &) {}, true, "", "", false, "", "", NoticeTone::info,
         false},
        {"offline-before-reply",
         [](test::HomeServices &s) { s.fail(NetworkError(NetworkError::kNoConnection)); }, false,
         "You're offline",
         "Connect to the internet to see your tests. Anything you saved on this computer is safe.",
         false, "", "", NoticeTone::info, false},
        {"server-before-reply", [](test::HomeServices &s) { s.fail(serverError(std::nullopt)); },
         false, "Couldn't load your tests",
         "Something went wrong on our end. Check your connection and try again.", true, "", "",
         NoticeTone::info, false},
        {"server-before-reply-detail",
         [](test::HomeServices &s) { s.fail(serverError("Maintenance until 10:00.")); }, false,
         "Couldn't load your tests", "Maintenance until 10:00.", true, "", "", NoticeTone::info,
         false},
        {"reply", [&](test::HomeServices &s) { s.answer(reply); }, false, "", "", false, "", "",
         NoticeTone::info, true},
        {"offline-with-reply",
         [&](test::HomeServices &s) {
             // The reply arrives at 09:05 and the failure at 09:08. The banner has to say 09:05,
             // the age of the data shown, not the time the connection was lost.
             s.time.advance(9h + 5min);
             s.answer(reply);
             s.time.advance(3min);
             s.fail(NetworkError(NetworkError::kNoConnection));
         },
         false, "", "", false, "You're offline — updated 09:05",
         "Your tests are shown as they were then. Midterms need a connection to start.",
         NoticeTone::offline, true},
        {"server-with-reply",
         [&](test::HomeServices &s) {
             // The answer must come first: the same failure without an earlier reply would show
             // the error panel, as in \"server-before-reply\".
             s.answer(reply);
             s.fail(serverError(std::nullopt));
         },
         false, "", "", false, "Couldn't refresh your tests",
         "Something went wrong on our end. Try again in a moment.", NoticeTone::warning, true},
        {"server-with-reply-detail",
         [&](test::HomeServices &s) {
             s.answer(reply);
             s.fail(serverError("Maintenance until 10:00."));
         },
         false, "", "", false, "Couldn't refresh your tests", "Maintenance until 10:00.",
         NoticeTone::warning, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New services for each case, so no reply or failure carries over. They stand before the
        // window because the window deletes the page, which uses them.
        test::HomeServices s;
        QWidget window;
        test::paintAsPage(window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new MidtermsPage(s.services);
        layout->addWidget(page);
        window.resize(1000, 760);
        window.show();
        c.arrange(s);

        EXPECT_EQ(page->noData()->skeleton()->isVisibleTo(page), c.skeleton);
        EmptyState *panel = page->noData()->panel();
        // The panel may be missing or just hidden. Both read as an empty heading, which the table
        // uses for \"no panel\".
        EXPECT_EQ(panel && panel->isVisibleTo(page) ? panel->headingLabel()->text() : QString(),
                  c.panelHeading);
        if (panel && panel->isVisibleTo(page)) {
            EXPECT_EQ(panel->bodyLabel()->text(), c.panelBody);
            EXPECT_EQ(panel->isError(), c.panelIsError);
            EXPECT_EQ(panel->actionButton()->label(), QStringLiteral("Try again"));
        }
        NoticeBanner *banner = page->banners()->problemBanner();
        // No banner is a null pointer here, so its text and tone are compared only when there is
        // one.
        EXPECT_EQ(banner ? banner->titleLabel()->text() : QString(), c.bannerTitle);
        if (banner) {
            EXPECT_EQ(banner->messageLabel()->text(), c.bannerMessage);
            EXPECT_EQ(banner->tone(), c.bannerTone);
            EXPECT_EQ(banner->actionButton()->label(), QStringLiteral("Try again"));
        }
        EXPECT_EQ(page->section()->isVisibleTo(page), c.section);
        // The expected value comes from the case's name: those containing \"offline\" expect an
        // offline section, even when it is hidden before the first reply. Renaming a case can
        // therefore change what it checks.
        EXPECT_EQ(page->section()->offline(),
                  std::string_view(c.name).find("offline") != std::string_view::npos);
        test::saveShot(window, QStringLiteral("midterms-page-") + QString::fromLatin1(c.name));
    }
}

TEST(MidtermsPage, TryAgainRefreshesOnceAndReadsTryingAgainWhileItRuns) {
    test::useAppLook();
    test::HomeServices s;
    MidtermsPage page(s.services);
    page.resize(1000, 760);
    page.show();
    s.fail(NetworkError(NetworkError::kNoConnection));
    AppButton *retry = page.noData()->panel()->actionButton();
    // One call, the one made by fail(): building and showing the page starts no refresh of its
    // own, so the click below must account for the second.
    ASSERT_EQ(s.api.calls.size(), 1u);

    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(s.api.calls.size(), 2u);
    // The second call is still unanswered, which holds the button in its busy state for the checks
    // that follow.
    EXPECT_TRUE(retry->isBusy());
    EXPECT_EQ(retry->shownLabel(), QStringLiteral("Trying again…"));
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(s.api.calls.size(), 2u) << "a busy button starts nothing";
    test::saveShot(page, QStringLiteral("midterms-page-trying-again"));

    // Answers call 1, the one the click started. s.answer() would not do here, as it starts a
    // refresh of its own.
    s.api.answer(1, HomeFetch{false, test::fixtureHome(), "\"v2\""});
    // The click's refresh gives the test nothing to wait on, so it waits for the controller to
    // stop refreshing.
    ASSERT_TRUE(qn::test::drainUntil([&] { return !s.home.refreshing(); }));
    EXPECT_FALSE(page.noData()->isVisibleTo(&page));
    EXPECT_TRUE(page.section()->isVisibleTo(&page));
    EXPECT_NE(page.section()->card(14), nullptr);
}

TEST(MidtermsPage, OfflineDisablesStartAndTheNextReplyEnablesItAgain) {
    test::useAppLook();
    test::HomeServices s;
    MidtermsPage page(s.services);
    s.answer(test::fixtureHome());
    MidtermRowCard *card = page.section()->card(14);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->actionButton()->isEnabled());
    // The failure keeps the earlier reply, so the card stays and only its start button is turned
    // off.
    s.fail(NetworkError(NetworkError::kNoConnection));
    EXPECT_FALSE(card->actionButton()->isEnabled());
    EXPECT_EQ(page.section()->card(14), card) << "the same card, changed in place";
    // The reply has the same rows as before, so the card is kept and the pointer taken above is
    // still good.
    s.answer(test::fixtureHome());
    EXPECT_TRUE(card->actionButton()->isEnabled());
    EXPECT_EQ(page.banners()->problemBanner(), nullptr);
}

TEST(MidtermsPage, StartAndResultGoThroughTheSharedRoutes) {
    test::HomeServices s;
    std::vector<std::int64_t> launched;
    std::vector<std::int64_t> results;
    QWidget *context = nullptr;
    // The routes are set before the page is built and finish without suspending, so each records
    // its click as soon as it runs.
    s.services.launchExam = [&](QWidget *from, ExamRequest request) -> QCoro::Task<> {
        context = from;
        // std::get throws if the request holds another kind of exam, so this also checks that the
        // page asks for a midterm.
        launched.push_back(std::get<MidtermExamRequest>(request).row.midtermId);
        co_return;
    };
    s.services.openMidtermResult = [&](QWidget *, MidtermRow row) -> QCoro::Task<> {
        // Records the attempt's id and not the midterm's, which is why row 9 is expected below as
        // 4410. The row must have an attempt, as the optional is read unchecked.
        results.push_back(*row.attemptId);
        co_return;
    };
    MidtermsPage page(s.services);
    page.resize(1000, 760);
    page.show();
    s.answer(test::fixtureHome());
    QTest::mouseClick(page.section()->card(14)->actionButton(), Qt::LeftButton);
    QTest::mouseClick(page.section()->card(9)->actionButton(), Qt::LeftButton);
    // Lets whatever the clicks have queued run before the lists are compared.
    qn::test::drainEvents();
    EXPECT_EQ(launched, std::vector<std::int64_t>{14});
    // The route is handed the page itself as its widget, not the card or button that was clicked.
    EXPECT_EQ(context, &page);
    EXPECT_EQ(results, std::vector<std::int64_t>{4410});
}

} // namespace
} // namespace quorlan
