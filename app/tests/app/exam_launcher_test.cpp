// The exam launcher over the service set on the built-in backend and fake
// time: what a request opens, the requests that open nothing, what a
// sitting's route answers, and where a midterm's installer link points.
#include "app/app_pages.h"
#include "app/quorlan_app.h"
#include "app_harness.h"
#include "app_look.h"
#include "channels/power_events.h"
#include "exam/engine/runtime/exam_runtime.h"
#include "exam/engine/store/exam_store.h"
#include "exam/launch/exam_runtime_host.h"
#include "exam/launch/pastpaper_review_screen.h"
#include "exam/launch/sitting_message_screen.h"
#include "fake_lockdown_bridge.h"
#include "fake_sealing_bridge.h"
#include "features/sitting/exam_launcher_wiring.h"
#include "features/sitting/pastpaper_sitting_screen.h"
#include "island/fake_island_host.h"
#include "test_output.h"
#include "uikit/controls/toast_controller.h"

#include <QTest>
#include <gtest/gtest.h>
#include <qn/toolkit/binary_messenger.h>
#include <qn/toolkit/navigator.h>

using namespace quorlan;
using namespace quorlan::test;

namespace {

// Each test runs on a service set from the harness, and the members below must outlive it because
// the runtimes and pages are built on them. The usual order is useRealRuntimes(), restore and
// sign-in, showApp(), then launch().
class ExamLauncherTest : public ::testing::Test, public AppHarness {
protected:
    static void SetUpTestSuite() { test::useAppLook(); }

    // The users' runtimes over the harness's backend and data folder, with
    // engines that lock through a scripted native side.
    void useRealRuntimes() {
        // The service set calls this factory whenever it needs a runtime for a user, at sign-in as
        // well as for a request that finds none open.
        runtimeFactory = [this](std::int64_t userId) -> std::unique_ptr<sitting::HostedRuntime> {
            // Counted before anything can fail, so the number is of calls to the factory and not
            // of runtimes that opened.
            ++runtimesMade;
            // The hook runs between the request and the runtime's existence, which lets a test
            // change the world while an open is under way.
            if (beforeRuntime)
                beforeRuntime();
            ExamRuntime::Services runtimeServices{.api = *view().api,
                                                  .native = lockdown,
                                                  .clock = time,
                                                  .wallClock = time,
                                                  .timers = time,
                                                  .powerEvents = powerEvents,
                                                  .fetchMedia = {}};
            return sitting::hostExamRuntime(std::make_unique<ExamRuntime>(
                runtimeServices, ExamStore::open(root(), sealing, userId), userId));
        };
        islandHosts = [this](island::IslandKind kind) -> std::unique_ptr<island::IslandHost> {
            return std::make_unique<island::FakeIslandHost>(kind, time);
        };
        // Both factories are assigned before this call so that the new set is built with them.
        build();
    }

    void TearDown() override {
        // The window goes first because its pages use the services, then the runtime is closed
        // while the set can still run the task, and the set goes last. The null check covers a
        // test that has already torn its set down, as the table test does after each row.
        app.reset();
        if (services)
            run(services->runtimeHost().closeRuntime());
        tearDown();
    }

    void showApp() {
        app = std::make_unique<QuorlanApp>(view(), appPages());
        app->resize(1280, 800);
        app->show();
        qn::test::drainEvents();
    }

    // Usable only after showApp(), since the navigator belongs to the application window.
    qn::Navigator &navigator() { return *app->navigator(); }

    // Starts the request and returns without waiting for a sitting to end. Without a context the
    // request is made from the application window itself.
    std::shared_ptr<Completion<std::optional<ExamOutcome>>> launch(ExamRequest request,
                                                                   QWidget *context = nullptr) {
        auto launched = observe(view().examLauncher(context ? context : app.get(), request));
        // A refused request settles with the depth still 1, while an opened one raises it to 2 and
        // settles only when its route closes, so either event ends the wait. The result of the
        // wait is dropped, and callers must check which of the two happened.
        settle([&] { return launched->isSettled() || navigator().depth() > 1; });
        return launched;
    }

    // Answers an empty string when no toast is showing, so a comparison with the expected text
    // fails plainly.
    QString toast() const {
        auto *toasts = services->services().toasts;
        return toasts->current() ? toasts->current()->message : QString();
    }

    void save(const char *name) {
        qn::test::drainEvents();
        app->grab().save(qn::test::testOutputPath(QString::fromLatin1(name) + ".png"));
    }

    FakeSealingBridge sealing;
    FakeLockdownBridge lockdown;
    qn::MessengerLink link;
    // Members are initialised in declaration order, so the link has to stay above this line.
    PowerEvents powerEvents{link.app()};
    std::function<void()> beforeRuntime;
    int runtimesMade = 0;
    std::unique_ptr<QuorlanApp> app;
};

// Every row gets a service set and a window of its own, and ends by taking both down, so that
// toasts and log lines of one row cannot satisfy the next.
TEST_F(ExamLauncherTest, RequestsThatCannotOpenSaySoAndPushNothing) {
    const struct {
        const char *name;
        bool signedIn;
        bool realRuntimes;
        const char *toast;
        ToastTone tone;
        const char *logged; // a line of the "exam" log that starts so, or none
    } cases[] = {
        {"no user yet", false, true, ExamLauncherWiring::kStillLoading, ToastTone::info, nullptr},
        {"the runtime cannot open", true, false, ExamLauncherWiring::kOpenFailed, ToastTone::error,
         "runtime open failed: "},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        if (row.realRuntimes) {
            useRealRuntimes();
        } else {
            // With an empty factory the set makes its own runtime, which cannot open here for want
            // of the program's power channel.
            runtimeFactory = {};
            build();
        }
        run(auth().restore());
        std::optional<PastpaperRow> paper;
        if (row.signedIn) {
            signIn();
            paper = home().home()->pastpapers.front();
        } else {
            // Without a signed-in user there is no home reply to take a paper from, so a bare row
            // with an id stands in.
            paper = PastpaperRow{};
            paper->id = 52;
        }
        showApp();
        auto launched = launch(PastpaperExamRequest{*paper});
        // launch() may also return because its wait ran out, so the answer is taken only once the
        // request is known to have settled.
        ASSERT_TRUE(launched->isSettled());
        EXPECT_FALSE(launched->outcome().take().has_value());
        EXPECT_EQ(navigator().depth(), 1);
        EXPECT_EQ(toast(), QString::fromUtf8(row.toast));
        EXPECT_EQ(services->services().toasts->current()->tone, row.tone);
        if (row.logged) {
            const auto exams = logged("exam");
            // The reason follows the prefix on the same line, and opening at sign-in may have
            // logged a failure too, so one matching line anywhere is enough.
            EXPECT_TRUE(std::ranges::any_of(
                exams, [&](const std::string &line) { return line.starts_with(row.logged); }));
        }
        EXPECT_EQ(services->runtimeHost().liveEngineCount(), 0u);
        app.reset();
        tearDown();
    }
}

TEST_F(ExamLauncherTest, ACardGoneWhileTheRuntimeOpensGetsNothingPushed) {
    useRealRuntimes();
    run(auth().restore());
    signIn();
    // The runtime that sign-in opened is closed, so the request opens one.
    run(services->runtimeHost().closeRuntime());
    showApp();
    // The card asks; its page goes while the runtime is still opening.
    auto *card = new QWidget(app.get());
    // The factory runs this after the request was made and before any route is pushed. The window
    // is the card's parent, but deleting the card here also removes it from the window, so it is
    // freed once.
    beforeRuntime = [&] { delete card; };
    auto launched = launch(PastpaperExamRequest{home().home()->pastpapers.front()}, card);
    ASSERT_TRUE(settle([&] { return launched->isSettled(); }));
    EXPECT_FALSE(launched->outcome().take().has_value());
    // One runtime was made at sign-in and one for this request, which shows that the card really
    // went during an open.
    EXPECT_EQ(runtimesMade, 2);
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_EQ(services->runtimeHost().liveEngineCount(), 0u);
}

TEST_F(ExamLauncherTest, APracticeTestOpensItsSittingRouteAndARouteClosedOtherwiseAnswersNothing) {
    useRealRuntimes();
    run(auth().restore());
    signIn();
    showApp();
    const PastpaperRow paper = home().home()->pastpapers.front();
    auto launched = launch(PastpaperExamRequest{paper});
    // The home is the first route and the sitting the second.
    ASSERT_EQ(navigator().depth(), 2);
    EXPECT_EQ(navigator().currentRouteName(),
              QStringLiteral("/exam/pastpaper/") + QString::number(paper.id));
    auto *sitting = qobject_cast<PastpaperSittingScreen *>(navigator().currentRouteWidget());
    ASSERT_NE(sitting, nullptr);
    EXPECT_EQ(services->runtimeHost().liveEngineCount(), 1u);
    settle([&] { return sitting->pageKey() == QStringLiteral("runner"); });
    EXPECT_EQ(sitting->pageKey(), QStringLiteral("runner"));
    save("practice-welcome");

    // The runtime that sign-in opened served the request: none was made for it.
    EXPECT_EQ(runtimesMade, 1);

    // Popping the route gives no result, so the request answers an empty optional, unlike the
    // page's own way out, which answers an outcome.
    navigator().pop();
    ASSERT_TRUE(settle([&] { return launched->isSettled(); }));
    EXPECT_FALSE(launched->outcome().take().has_value());
    // The page goes on a later turn, and the engine with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(services->runtimeHost().liveEngineCount(), 0u);
}

TEST_F(ExamLauncherTest, BackToHomeFromALoadProblemAnswersUnfinishedWithNoAttempt) {
    useRealRuntimes();
    run(auth().restore());
    signIn();
    showApp();
    // A paper the backend does not know cannot be opened.
    PastpaperRow unknown = home().home()->pastpapers.front();
    // Only the id is changed, so the request is well formed and the failure comes from loading the
    // paper.
    unknown.id = 999999;
    auto launched = launch(PastpaperExamRequest{unknown});
    auto *sitting = qobject_cast<PastpaperSittingScreen *>(navigator().currentRouteWidget());
    ASSERT_NE(sitting, nullptr);
    ASSERT_TRUE(settle([&] { return sitting->pageKey().startsWith("sitting.loadFailed"); }));
    save("practice-load-failed");
    auto *back = sitting->findChild<QWidget *>(QStringLiteral("sitting.loadFailed.secondary"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    ASSERT_TRUE(settle([&] { return launched->isSettled(); }));
    const std::optional<ExamOutcome> outcome = launched->outcome().take();
    // Leaving through the page's button answers an outcome that says unfinished, where a bare pop
    // answers nothing. No attempt id is in it because the paper never loaded.
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->kind, AttemptKind::pastpaper);
    EXPECT_FALSE(outcome->attemptId.has_value());
    EXPECT_FALSE(outcome->finished);
    EXPECT_EQ(navigator().depth(), 1);
    // Deletions put off with deleteLater are delivered by hand here, so the page and its engine
    // are gone before the engines are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(services->runtimeHost().liveEngineCount(), 0u);
}

TEST_F(ExamLauncherTest, AReviewOpensWithoutTheRuntimeAndAnswersNothing) {
    useRealRuntimes();
    run(auth().restore());
    signIn();
    // The user's store opened the runtime; the review works without it too.
    run(services->runtimeHost().closeRuntime());
    // The count so far is kept, and the later comparison then proves that the review made no
    // runtime, however many sign-in needed.
    const int made = runtimesMade;
    showApp();
    PastpaperResult result;
    // The route's name is built from this id, which gives /review/pastpaper/8801.
    result.attemptId = 8801;
    auto launched = launch(ReviewExamRequest{result, std::nullopt, std::string("1001")});
    ASSERT_EQ(navigator().depth(), 2);
    EXPECT_EQ(navigator().currentRouteName(), QStringLiteral("/review/pastpaper/8801"));
    EXPECT_NE(qobject_cast<sitting::PastpaperReviewScreen *>(navigator().currentRouteWidget()),
              nullptr);
    EXPECT_EQ(runtimesMade, made);
    navigator().pop();
    ASSERT_TRUE(settle([&] { return launched->isSettled(); }));
    EXPECT_FALSE(launched->outcome().take().has_value());
}

TEST_F(ExamLauncherTest, TheInstallerLinkIsTheUpdateAddressElseTheApiOriginsDownload) {
    run(auth().restore());
    signIn();
    ASSERT_TRUE(home().home().has_value());
    const QUrl download = [&] {
        QUrl origin = view().config->origin();
        // setPath replaces the whole path, so the scheme, host and port of the API origin stay as
        // they are.
        origin.setPath(QStringLiteral("/downloads/desktop/Quorlan-Setup.exe"));
        return origin;
    }();
    // The expected value follows whatever the backend's home reply holds: an empty update address
    // means the download above, any other is used as it is.
    EXPECT_EQ(ExamLauncherWiring::installerLink(view()),
              home().home()->app.updateUrl.empty()
                  ? std::optional(download)
                  : std::optional(QUrl(QString::fromStdString(home().home()->app.updateUrl))));

    // Without a home reply, and with each update address a reply may hold.
    AppServices services = view();
    // This is a local copy that hides the fixture's member of the same name, so clearing its
    // pointers leaves the harness's set whole for the last check.
    services.home = nullptr;
    EXPECT_EQ(ExamLauncherWiring::installerLink(services), download);
    // The name then comes from the session.
    EXPECT_EQ(ExamLauncherWiring::studentName(services), auth().session()->displayName());
    // With neither home nor session to ask, the name is empty.
    services.auth = nullptr;
    EXPECT_EQ(ExamLauncherWiring::studentName(services), std::string());
    // With the home reply: the student's first and last name.
    EXPECT_EQ(ExamLauncherWiring::studentName(view()),
              home().home()->student.firstName + " " + home().home()->student.lastName);
}

} // namespace
