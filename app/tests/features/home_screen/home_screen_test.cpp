/*
 * Opens the real HomeScreen over test services and checks which section it lands on, how its pages
 * live and die, and how it reacts to shortcuts, replies and failures. The fixture supplies the
 * page factories, and a test may change them or the services before it calls open(). Replies then
 * go in through the services, and the result is read from the shared shell state and the stacked
 * pages. Timed steps run when the test moves the fake clock.
 */
#include "features/home_screen/home_banners.h"
#include "features/home_screen/home_screen.h"
#include "features/home_screen/midterm_section.h"
#include "features/home_screen/midterms_page.h"
#include "features/shell/app_shell.h"
#include "home_fixture.h"
#include "home_services.h"
#include "screen_test_support.h"
#include "uikit/controls/filter_segment.h"
#include "uikit/controls/segmented_filter.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"
#include "updater.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

using namespace std::chrono_literals;

// The fixture reply without the midterms that can be started now.
HomeResponse nothingAvailable() {
    // Removes midterms 14 and 10. The scheduled 15 and the past 9 stay, so the list is not empty,
    // there is just nothing to start.
    HomeResponse home = test::fixtureHome();
    std::erase_if(home.midterms, [](const MidtermRow &row) { return row.isOpen || row.resitOpen; });
    return home;
}

// The home screen in a window, with stand-in pages for the library and the
// settings that count how often they are made.
class HomeScreenTest : public ::testing::Test {
protected:
    // The time zone and look are set before a screen is made, so the saved pictures come out the
    // same.
    HomeScreenTest() {
        test::useUtcAsLocalTime();
        test::useAppLook();
        // The counters tell a page that was kept from one that was made again, and the object
        // names let a test recognise the page.
        sections.pastPapers = [this](AppServices &, QWidget *parent) -> QWidget * {
            ++libraryPagesMade;
            auto *page = new StyledLabel(QStringLiteral("Library"), AppText::heading(), parent);
            page->setObjectName(QStringLiteral("test.library"));
            page->setAlignment(Qt::AlignCenter);
            return page;
        };
        sections.settings = [this](AppServices &, QWidget *parent) -> QWidget * {
            ++settingsPagesMade;
            auto *page = new StyledLabel(QStringLiteral("Settings"), AppText::heading(), parent);
            page->setObjectName(QStringLiteral("test.settings"));
            page->setAlignment(Qt::AlignCenter);
            return page;
        };
        // Records the page it was asked to focus, so a test can see both that it was called and
        // when.
        sections.focusSearch = [this](QWidget *page) { searchFocusedOn.push_back(page); };
    }

    // Kept out of the constructor so that a test can first change `s` and `sections`. Key presses
    // need an active window, hence the wait.
    void open() {
        screen = std::make_unique<HomeScreen>(s.services, sections);
        screen->resize(1280, 800);
        screen->show();
        screen->activateWindow();
        ASSERT_TRUE(qn::test::drainUntil([this] { return screen->isActiveWindow(); }));
    }

    // The shortcut as a student types it: to whatever holds the focus in the
    // active window.
    void press(Qt::KeyboardModifier modifier) {
        screen->activateWindow();
        ASSERT_TRUE(qn::test::drainUntil([this] { return screen->isActiveWindow(); }));
        // With nothing focused the key goes to the screen itself.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : screen.get();
        QTest::keyClick(target, Qt::Key_F, modifier);
    }

    int shownIndex() const { return screen->pages()->currentIndex(); }

    test::HomeServices s;
    HomeSections sections;
    int libraryPagesMade = 0;
    int settingsPagesMade = 0;
    std::vector<QWidget *> searchFocusedOn;
    // Declared last so that the screen is destroyed before the services and the factories it works
    // with.
    std::unique_ptr<HomeScreen> screen;
};

// A first reply leads to the midterms if one can be started now and to the past papers if not.
// After that, or once the student has chosen a section, replies move nothing. A failed fetch
// leaves the decision open for the next reply.
TEST_F(HomeScreenTest, TheFirstReplyItSeesDecidesTheLandingOnce) {
    struct Case {
        const char *name;
        std::function<void(test::HomeServices &)> arrange; // before the screen opens
        std::function<void(test::HomeServices &)> act;     // once it shows
        ShellSection section;
    };
    const Case cases[] = {
        {"available midterm", [](test::HomeServices &) {},
         [](test::HomeServices &t) { t.answer(test::fixtureHome()); }, ShellSection::midterms},
        {"nothing available", [](test::HomeServices &) {},
         [](test::HomeServices &t) { t.answer(nothingAvailable()); }, ShellSection::pastPapers},
        {"reply held before it opens", [](test::HomeServices &t) { t.answer(test::fixtureHome()); },
         [](test::HomeServices &) {}, ShellSection::midterms},
        {"student chose settings first", [](test::HomeServices &) {},
         [](test::HomeServices &t) {
             t.shell.select(ShellSection::settings);
             t.answer(test::fixtureHome());
         },
         ShellSection::settings},
        {"later replies never move the student", [](test::HomeServices &) {},
         [](test::HomeServices &t) {
             t.answer(nothingAvailable());
             t.answer(test::fixtureHome());
         },
         ShellSection::pastPapers},
        {"a failed first fetch decides nothing", [](test::HomeServices &) {},
         [](test::HomeServices &t) {
             t.fail(NetworkError(NetworkError::kNoConnection));
             t.answer(test::fixtureHome());
         },
         ShellSection::midterms},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A home of its own each time: a student's store keeps the last reply.
        test::HomeServices fresh;
        c.arrange(fresh);
        // Declared after `fresh`, so in each round the screen goes before its services.
        HomeScreen home(fresh.services, sections);
        home.resize(1280, 800);
        home.show();
        c.act(fresh);
        EXPECT_EQ(fresh.shell.section(), c.section);
        EXPECT_EQ(home.shell()->section(), c.section);
        // The stacked pages follow the order of the ShellSection values; a page added elsewhere in
        // the stack would break this cast.
        EXPECT_EQ(home.pages()->currentIndex(), static_cast<int>(c.section));
    }
}

TEST_F(HomeScreenTest, WhileItExistsTheHomeScreenIsActiveAndTheLiveMidtermIsPolled) {
    test::Updater updater(s.time);
    updater.bridge.info = {false, std::nullopt};
    // Has to be set before open(), as the running check is expected as soon as the screen exists.
    s.services.update = &updater.update;
    open();
    EXPECT_TRUE(s.home.screenActive());
    EXPECT_TRUE(updater.update.autoCheckRunning());
    s.time.advance(test::FakeUpdateBridge::kCheckTime);
    EXPECT_EQ(updater.bridge.checks, 1) << "the update check runs at once";
    s.answer(test::fixtureHome()); // midterm 15 waits for its start: live
    // Taken after the reply, so the 30 s step must add exactly one fetch.
    const std::size_t fetches = s.api.calls.size();
    s.time.advance(30s);
    EXPECT_EQ(s.api.calls.size(), fetches + 1) << "the 30 s live refresh";
    // The next poll is armed when this fetch ends. Answering it as not modified keeps midterm 15
    // live, so a timer is waiting when the screen is closed below.
    s.api.answer(s.api.calls.size() - 1, HomeFetch{true, std::nullopt, std::nullopt});
    qn::test::drainUntil([this] { return !s.home.refreshing(); });

    // Closed here and not by the fixture, because the local updater would otherwise be destroyed
    // before the screen.
    screen.reset();
    EXPECT_FALSE(s.home.screenActive());
    EXPECT_FALSE(updater.update.autoCheckRunning());
    EXPECT_EQ(s.time.pendingTimers(), 0u) << "no poll and no ticker once it is gone";
}

TEST_F(HomeScreenTest, SectionsSwitchInPlaceAndSettingsStartsFreshEachTime) {
    open();
    s.answer(nothingAvailable());
    // The pointers are kept to show later that these pages are the same objects and were not
    // rebuilt.
    QWidget *library = screen->pastPapersPage();
    MidtermsPage *midterms = screen->midtermsPage();
    EXPECT_EQ(library->objectName(), QStringLiteral("test.library"));
    test::saveShot(*screen, QStringLiteral("home-past-papers"));

    s.shell.select(ShellSection::midterms);
    EXPECT_EQ(shownIndex(), 1);
    // Index 3 is the tab of past midterms. It is chosen here so that the page has something to
    // remember while settings is shown.
    QTest::mouseClick(midterms->section()->tabs()->segments()[3], Qt::LeftButton);
    test::saveShot(*screen, QStringLiteral("home-midterms"));

    s.shell.select(ShellSection::settings);
    EXPECT_EQ(settingsPagesMade, 1);
    ASSERT_NE(screen->settingsPage(), nullptr);
    EXPECT_EQ(screen->pages()->currentWidget(), screen->settingsPage());
    test::saveShot(*screen, QStringLiteral("home-settings"));

    s.shell.select(ShellSection::midterms);
    EXPECT_EQ(screen->settingsPage(), nullptr) << "settings is dropped when it closes";
    EXPECT_EQ(midterms->section()->tab(), MidtermTab::past) << "the midterms page kept its tab";
    s.shell.select(ShellSection::settings);
    EXPECT_EQ(settingsPagesMade, 2);
    s.shell.select(ShellSection::pastPapers);
    EXPECT_EQ(screen->pastPapersPage(), library);
    EXPECT_EQ(libraryPagesMade, 1) << "the library lives while other sections show";
}

// The shortcut counts as the student's own choice, so a later reply with an available midterm does
// not move them away.
TEST_F(HomeScreenTest, CtrlFOpensThePastPapersAtTheSearchBoxAsTheStudentsChoice) {
    open();
    s.shell.select(ShellSection::settings);
    // Both keys are tried because Qt reports Command as Control on macOS and the Control key there
    // as Meta.
    for (Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::MetaModifier}) {
        SCOPED_TRACE(modifier == Qt::ControlModifier ? "Ctrl+F" : "Meta+F");
        // Goes back to settings so that the second key has a section to leave as well.
        s.shell.select(ShellSection::settings);
        searchFocusedOn.clear();
        press(modifier);
        EXPECT_EQ(s.shell.section(), ShellSection::pastPapers);
        EXPECT_TRUE(s.shell.userChose());
        EXPECT_TRUE(searchFocusedOn.empty()) << "the search takes the focus on the next turn";
        // Moving the clock by nothing still runs what is due at once, and that is where the focus
        // step waits.
        s.time.advance(0s);
        EXPECT_EQ(searchFocusedOn, std::vector<QWidget *>{screen->pastPapersPage()});
    }
    // The choice holds against a reply with a midterm available now.
    s.answer(test::fixtureHome());
    EXPECT_EQ(s.shell.section(), ShellSection::pastPapers);
}

// The two pages cannot share one banner widget, since a widget has a single parent. A failed fetch
// must therefore show up in both sets.
TEST_F(HomeScreenTest, TheLibraryPageGetsBannersOfItsOwn) {
    std::vector<std::pair<QWidget *, QWidget *>> placed;
    // Takes the banners into the page, which then owns them as its child.
    sections.placeBanners = [&](QWidget *page, QWidget *banners) {
        banners->setParent(page);
        placed.emplace_back(page, banners);
    };
    open();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].first, screen->pastPapersPage());
    auto *banners = qobject_cast<HomeBanners *>(placed[0].second);
    ASSERT_NE(banners, nullptr);
    EXPECT_NE(banners, screen->midtermsPage()->banners());
    s.answer(nothingAvailable());
    s.fail(NetworkError(NetworkError::kNoConnection));
    ASSERT_NE(banners->problemBanner(), nullptr);
    EXPECT_NE(screen->midtermsPage()->banners()->problemBanner(), nullptr);
}

TEST_F(HomeScreenTest, EmptySectionFactoriesLeaveEmptyPages) {
    // Drops the factories set by the constructor, so the screen has to fill in its own empty
    // pages.
    sections = {};
    open();
    s.answer(test::fixtureHome());
    EXPECT_EQ(screen->pastPapersPage()->objectName(), QStringLiteral("home.pastPapers.empty"));
    s.shell.select(ShellSection::settings);
    EXPECT_EQ(screen->settingsPage()->objectName(), QStringLiteral("home.settings.empty"));
    press(Qt::ControlModifier);
    // Runs the delayed focus step although no focusSearch is set; the section must still change.
    s.time.advance(0s);
    EXPECT_EQ(s.shell.section(), ShellSection::pastPapers);
}

} // namespace
} // namespace quorlan
