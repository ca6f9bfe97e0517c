/*
 * Checks the update banner at two levels. A table passes UpdateBanner::contentFor an updater phase
 * and a policy and compares the texts it returns; a fixture then shows a real MidtermsPage and
 * clicks the banner's button. Both levels drive an Updater that runs on fake time, so a check or a
 * download moves on when the test advances the clock. On the page the policy arrives with the home
 * reply, while the phase comes from the updater that the page's services point at.
 */
#include "features/home_screen/home_banners.h"
#include "features/home_screen/midterms_page.h"
#include "features/home_screen/update_banner.h"
#include "features/update/update_controller.h"
#include "home_fixture.h"
#include "home_services.h"
#include "screen_test_support.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/notice_banner.h"
#include "uikit/theme/styled_label.h"
#include "updater.h"

#include <QTest>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

using namespace std::chrono_literals;
using Content = UpdateBanner::Content;

AppPolicy availablePolicy(std::string url = "https://quorlan.app/download",
                          std::string message = "") {
    AppPolicy policy;
    policy.update = AppUpdate::available;
    policy.updateUrl = std::move(url);
    policy.message = std::move(message);
    return policy;
}

// Ready outranks the policy: that row has no policy at all and still gets a banner. In the other
// phases shown with a banner the policy has to say an update is available. A failed or fruitless
// check turns the button into the website link, but a URL of two spaces counts as no website, so
// that row falls back to "Update now".
TEST(UpdateBanner, SaysWhatTheUpdaterDoesUnderTheRepliesPolicy) {
    struct Case {
        const char *name;
        std::function<void(test::Updater &)> phase;
        std::optional<AppPolicy> policy;
        std::optional<Content> content;
    };
    const QString available = QStringLiteral("A new version of Quorlan is available");
    const QString background = QStringLiteral("It downloads in the background while you work.");
    const QString website = QStringLiteral("Get the new version from the Quorlan website.");
    const Case cases[] = {
        {"nothing to say", [](test::Updater &) {}, std::nullopt, std::nullopt},
        {"policy says none", [](test::Updater &) {}, AppPolicy{}, std::nullopt},
        {"ready with its version, whatever the policy", [](test::Updater &u) { u.toReady(); },
         std::nullopt,
         Content{QStringLiteral("Quorlan 0.4.0 is ready"),
                 QStringLiteral("Restart to update — it takes a few seconds."),
                 QStringLiteral("Restart to update"), false}},
        {"ready without a version", [](test::Updater &u) { u.toReady(false); }, availablePolicy(),
         Content{QStringLiteral("A new version of Quorlan is ready"),
                 QStringLiteral("Restart to update — it takes a few seconds."),
                 QStringLiteral("Restart to update"), false}},
        {"available", [](test::Updater &) {}, availablePolicy(),
         Content{available, background, QStringLiteral("Update now"), false}},
        {"available with the backend's words", [](test::Updater &) {},
         availablePolicy("", "  Exam-day fixes are out. \n"),
         Content{QStringLiteral("Exam-day fixes are out."), background,
                 QStringLiteral("Update now"), false}},
        {"checking", [](test::Updater &u) { u.toChecking(); }, availablePolicy(),
         Content{available, background, QStringLiteral("Update now"), true}},
        {"downloading", [](test::Updater &u) { u.toDownloading(); }, availablePolicy(),
         Content{available, QStringLiteral("Downloading the update… 40%"), std::nullopt, false}},
        {"failed with a website", [](test::Updater &u) { u.toFailed(); }, availablePolicy(),
         Content{available, website, QStringLiteral("Download from the website"), false}},
        {"failed without a website", [](test::Updater &u) { u.toFailed(); }, availablePolicy("  "),
         Content{available, background, QStringLiteral("Update now"), false}},
        {"up to date with a website", [](test::Updater &u) { u.toUpToDate(); }, availablePolicy(),
         Content{available, website, QStringLiteral("Download from the website"), false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh clock and updater per row keep one phase from leaking into the next. The clock
        // is declared first because the updater holds a reference to it.
        test::FakeTime time;
        test::Updater updater(time);
        c.phase(updater);
        const std::optional<Content> content = UpdateBanner::contentFor(updater.update, c.policy);
        // Presence is compared before the fields, so a banner that is missing or unexpected is
        // reported as a failure and neither optional is read while empty.
        EXPECT_EQ(content.has_value(), c.content.has_value());
        if (content && c.content) {
            EXPECT_EQ(content->title, c.content->title);
            EXPECT_EQ(content->message, c.content->message);
            EXPECT_EQ(content->action, c.content->action);
            EXPECT_EQ(content->busy, c.content->busy);
        }
        // Rows such as "checking" stop with work still pending. Moving the clock on here lets that
        // work come due while the updater and its clock still exist.
        time.advance(1min);
    }
}

// The midterms page over the backend's "update available" reply.
class UpdateBannerOnPage : public ::testing::Test {
protected:
    UpdateBannerOnPage() {
        test::useAppLook();
        // The services are filled in before the page is constructed from them, so the page sees
        // this updater and this opener from the start.
        s.services.update = &updater.update;
        // Records the address in place of opening a browser and reports success.
        s.services.openExternal = [this](QUrl address) -> QCoro::Task<bool> {
            opened.push_back(address);
            co_return true;
        };
        page = std::make_unique<MidtermsPage>(s.services);
        page->resize(1000, 760);
        page->show();
        // Takes the ordinary home reply and swaps in just the app part of the update fixture, so
        // the rest of the page looks as it does without an update.
        HomeResponse reply = test::fixtureHome();
        reply.app = test::fixtureHomeWithUpdate().app;
        s.answer(reply);
    }
    // The page goes first, while the updater and services it was built on are alive. The clock
    // then runs on with no page left to react to it.
    ~UpdateBannerOnPage() override {
        page.reset();
        s.time.advance(1min);
    }

    // Looked up again on each call because the button comes and goes with the phase. Null means
    // there is no banner or, as during a download, a banner without a button.
    AppButton *action() const {
        NoticeBanner *notice = page->updateBanner()->banner();
        return notice ? notice->actionButton() : nullptr;
    }

    // Order matters: the updater is built on the clock inside the services, and the page comes
    // last so that it would also be destroyed first.
    test::HomeServices s;
    test::Updater updater{s.time};
    std::vector<QUrl> opened;
    std::unique_ptr<MidtermsPage> page;
};

TEST_F(UpdateBannerOnPage, UpdateNowChecksAndTheBannerFollowsTheDownloadToRestart) {
    ASSERT_TRUE(page->updateBanner()->isVisibleTo(page.get()));
    // This title differs from the banner's own "A new version of Quorlan is available": it is the
    // message carried by the reply's policy.
    EXPECT_EQ(page->updateBanner()->banner()->titleLabel()->text(),
              QStringLiteral("A new version of Quorlan is ready."));
    ASSERT_NE(action(), nullptr);
    EXPECT_EQ(action()->label(), QStringLiteral("Update now"));
    test::saveShot(*page, QStringLiteral("update-available"));

    // The fake's answers must be in place before the click starts the check: version 0.4.0, then a
    // single progress report of 40.
    updater.bridge.info = {true, std::string("0.4.0")};
    updater.bridge.progress = {40};
    QTest::mouseClick(action(), Qt::LeftButton);
    // No time has passed since the click, so the check has been asked for but not answered, which
    // is the busy state of the button.
    EXPECT_EQ(updater.bridge.checks, 1);
    EXPECT_TRUE(action()->isBusy());
    // The check takes kCheckTime and the first report follows one kProgressStep later, which lands
    // exactly on 40%.
    s.time.advance(test::FakeUpdateBridge::kCheckTime + test::FakeUpdateBridge::kProgressStep);
    EXPECT_EQ(page->updateBanner()->banner()->messageLabel()->text(),
              QStringLiteral("Downloading the update… 40%"));
    EXPECT_EQ(action(), nullptr);
    test::saveShot(*page, QStringLiteral("update-downloading"));

    // There is no second progress entry, so one more step completes the download and the title
    // switches to the version that the check reported.
    s.time.advance(test::FakeUpdateBridge::kProgressStep);
    EXPECT_EQ(page->updateBanner()->banner()->titleLabel()->text(),
              QStringLiteral("Quorlan 0.4.0 is ready"));
    ASSERT_NE(action(), nullptr);
    EXPECT_EQ(action()->label(), QStringLiteral("Restart to update"));
    test::saveShot(*page, QStringLiteral("update-ready"));
    QTest::mouseClick(action(), Qt::LeftButton);
    EXPECT_EQ(updater.bridge.applies, 1);
}

TEST_F(UpdateBannerOnPage, AFailedUpdateSendsTheStudentToTheWebsite) {
    updater.toFailed();
    ASSERT_NE(action(), nullptr);
    EXPECT_EQ(action()->label(), QStringLiteral("Download from the website"));
    QTest::mouseClick(action(), Qt::LeftButton);
    // The opener is a coroutine started from the click, so queued events are run before the
    // recorded addresses are read.
    qn::test::drainEvents();
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral(
                          "https://www.quorlan.example/downloads/desktop/Quorlan-Setup.exe"))});
    test::saveShot(*page, QStringLiteral("update-website"));
}

// Answers a second time, without an update, over the reply that the fixture gave. The container
// around the banners has to hide as well as the banner itself.
TEST_F(UpdateBannerOnPage, NoBannerWhenThereIsNothingToSay) {
    HomeResponse reply = test::fixtureHome();
    s.answer(reply);
    EXPECT_FALSE(page->updateBanner()->isVisibleTo(page.get()));
    EXPECT_FALSE(page->banners()->isVisibleTo(page.get()));
}

} // namespace
} // namespace quorlan
