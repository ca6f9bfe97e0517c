/*
 * Drives the application widget on the built-in backend and checks which page, toast or route
 * follows from signing in, launching an exam and resuming; the last tests try ExitGuard on plain
 * windows. Service work advances only while the event loop and the fake time are turned, so run
 * and settle come before the checks that depend on it. The tests that read rows of the home reply
 * sign in first, because signing in is what waits for that reply. Pictures of some states are
 * saved along the way.
 */
#include "app/app_pages.h"
#include "app/app_root.h"
#include "app/exit_guard.h"
#include "app/quorlan_app.h"
#include "app_harness.h"
#include "app_look.h"
#include "core/async/detached.h"
#include "core/diagnostics/event_log.h"
#include "features/sitting/exam_launcher_wiring.h"
#include "test_output.h"
#include "uikit/controls/toast_controller.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <qn/toolkit/navigator.h>

using namespace quorlan;
using namespace quorlan::test;

namespace {

// A result page that names what it was opened for.
QWidget *resultPage(const QString &name, const QString &text) {
    auto *page = new QLabel(text);
    page->setObjectName(name);
    return page;
}

// When papers is given, the paper passed to each past-paper result page is recorded there,
// including an empty one. The pointer is captured, so the vector has to outlive the application
// built with these pages.
RootPages testPages(std::vector<std::optional<PastpaperRow>> *papers = nullptr) {
    // The program's own pages, with result pages that say what they were
    // opened for.
    RootPages pages = appPages();
    pages.pastpaperResult = [papers](AppServices &, std::int64_t attemptId,
                                     std::optional<PastpaperRow> paper) -> QWidget * {
        if (papers)
            papers->push_back(paper);
        return resultPage(QStringLiteral("result.pastpaper"), QString::number(attemptId));
    };
    pages.midtermResult = [](AppServices &, MidtermRow row) -> QWidget * {
        return resultPage(QStringLiteral("result.midterm"),
                          QString::number(row.attemptId.value_or(0)));
    };
    return pages;
}

// GoogleTest makes a new fixture object for each test, so each starts with its own service set,
// fake time and empty data root.
class AppRootTest : public ::testing::Test, public AppHarness {
protected:
    // The pictures show the root as the program draws it.
    static void SetUpTestSuite() { test::useAppLook(); }

    void show(QuorlanApp &app) {
        app.resize(1280, 800);
        app.show();
        qn::test::drainEvents();
    }
    // The result of saving is not checked, so a picture that cannot be written fails no test.
    void save(QWidget &widget, const char *name) {
        widget.grab().save(qn::test::testOutputPath(QString::fromLatin1(name) + ".png"));
    }
    AppRoot::Page page(QuorlanApp &app) { return app.root()->page(); }
};

// Follows one application through starting, sign-in, a refused sign-in, home and sign-out. The
// starting page lasts until restore has run, and with an empty data root that ends at the sign-in
// page.
TEST_F(AppRootTest, ThePageFollowsTheSignInState) {
    QuorlanApp app(view(), testPages());
    show(app);
    EXPECT_EQ(page(app), AppRoot::Page::starting);
    EXPECT_EQ(app.root()->pageWidget()->objectName(), QStringLiteral("app.starting"));
    save(app, "starting");

    run(auth().restore());
    EXPECT_EQ(page(app), AppRoot::Page::signIn);
    // Kept to compare by address after the refused attempt.
    QWidget *signInPage = app.root()->pageWidget();
    EXPECT_EQ(signInPage->objectName(), QStringLiteral("signin"));

    signIn(kFixtureRefusedPassword);
    qn::test::drainEvents();
    // The same page shows the problem: nothing was rebuilt.
    EXPECT_EQ(app.root()->pageWidget(), signInPage);
    auto *problem = app.findChild<QWidget *>(QStringLiteral("signin.problem"));
    ASSERT_NE(problem, nullptr);
    EXPECT_TRUE(problem->isVisible());
    save(app, "sign-in-refused");

    // This also waits until the home reply is there and no refresh is running, so the saved
    // picture shows a filled page.
    signIn();
    qn::test::drainEvents();
    EXPECT_EQ(page(app), AppRoot::Page::home);
    EXPECT_EQ(app.root()->pageWidget()->objectName(), QStringLiteral("home.screen"));
    save(app, "home");

    run(auth().signOut(true));
    qn::test::drainEvents();
    EXPECT_EQ(page(app), AppRoot::Page::signIn);
}

// Uses the service set's own launcher, unlike the next test, so the failure comes from really
// trying to open a runtime.
TEST_F(AppRootTest, APracticeTestWhoseRuntimeCannotOpenSaysSoAndPushesNothing) {
    QuorlanApp app(view(), testPages());
    show(app);
    run(auth().restore());
    signIn();
    // A copy, so the request and the log check below use the same row whatever happens to the home
    // reply.
    const PastpaperRow paper = home().home()->pastpapers.front();
    run(view().launchExam(&app, PastpaperExamRequest{paper}));
    ASSERT_TRUE(view().toasts->current());
    EXPECT_EQ(view().toasts->current()->message,
              QString::fromUtf8(ExamLauncherWiring::kOpenFailed));
    EXPECT_EQ(view().toasts->current()->tone, ToastTone::error);
    // Depth 1 is the root alone: the failure is told by a toast and not by a page.
    EXPECT_EQ(app.navigator()->depth(), 1);
    // The harness has no program, so the exam runtime cannot open; the
    // request and the failure are both logged.
    const auto exams = logged("exam");
    EXPECT_EQ(std::count(exams.begin(), exams.end(), describe(PastpaperExamRequest{paper})), 1);
    EXPECT_TRUE(std::ranges::any_of(
        exams, [](const std::string &line) { return line.starts_with("runtime open failed: "); }));
    qn::test::drainEvents();
    save(app, "runtime-open-failed");
}

// Replaces the launcher with one that returns a chosen outcome at once, so only what follows a
// sitting is tested. A route opens when the outcome has an attempt id and its last field is true.
TEST_F(AppRootTest, AFinishedSittingOpensItsResultOverTheRoot) {
    std::vector<std::optional<PastpaperRow>> papers;
    QuorlanApp app(view(), testPages(&papers));
    show(app);
    run(auth().restore());
    signIn();
    // Attempt 9999 is in no row of the reply, yet its route still opens with that number; an
    // outcome without an id opens nothing even when finished.
    const struct {
        const char *name;
        ExamOutcome outcome;
        ExamRequest request;
        QString route; // empty: nothing opens
    } cases[] = {
        {"practice test finished",
         {AttemptKind::pastpaper, 8801, true},
         PastpaperExamRequest{home().home()->pastpapers.front()},
         "/results/pastpaper/8801"},
        {"practice test left",
         {AttemptKind::pastpaper, 8801, false},
         PastpaperExamRequest{home().home()->pastpapers.front()},
         ""},
        {"midterm of the reply",
         {AttemptKind::midterm, 4410, true},
         MidtermExamRequest{home().home()->midterms.front()},
         "/results/midterm/4410"},
        {"midterm without a row yet",
         {AttemptKind::midterm, 9999, true},
         MidtermExamRequest{home().home()->midterms.front()},
         "/results/midterm/9999"},
        {"no attempt",
         {AttemptKind::midterm, std::nullopt, true},
         MidtermExamRequest{home().home()->midterms.front()},
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The coroutine reads the outcome from the closure, so the launcher must not be replaced
        // while a launch still runs; the settle below comes before the next case assigns a new
        // one.
        view().examLauncher = [outcome = c.outcome](QWidget *, ExamRequest)
            -> QCoro::Task<std::optional<ExamOutcome>> { co_return outcome; };
        startDetached(view().launchExam(&app, c.request), {});
        // For a case with a route the wait lasts until the second page is up; for the others the
        // end of the refresh is enough. If the page never comes, settle gives up after its time
        // limit and the depth check below fails.
        settle([&] {
            return !home().refreshing() && (c.route.isEmpty() || app.navigator()->depth() == 2);
        });
        if (c.route.isEmpty()) {
            EXPECT_EQ(app.navigator()->depth(), 1);
            continue;
        }
        ASSERT_EQ(app.navigator()->depth(), 2);
        EXPECT_EQ(app.navigator()->currentRouteName(), c.route);
        // Brings the depth back to 1; otherwise the next case would find depth 2 at once and see
        // the old page.
        app.navigator()->pop();
        qn::test::drainEvents();
    }
    // The practice test's paper came from the reply: the row holding 8801.
    ASSERT_EQ(papers.size(), 1u);
    // Only the first case opens a past-paper result, hence one entry. The row is optional and has
    // to be present before its id is read.
    ASSERT_TRUE(papers[0]);
    EXPECT_EQ(papers[0]->id, 43);
}

TEST_F(AppRootTest, ResumingRefreshesHomeOnlyWhileSignedIn) {
    QuorlanApp app(view(), testPages());
    // The harness configures the built-in backend, which records its calls by name; the count
    // below reads that record.
    auto *api = dynamic_cast<FixtureV1Api *>(view().api);
    const auto homeCalls = [&] {
        return std::ranges::count(api->calls(), std::string("home"), &FixtureCall::name);
    };
    run(auth().restore());
    app.onResumed();
    qn::test::drainEvents();
    // One second of fake time gives a wrongly started call the chance to run before the count is
    // checked.
    time.advance(std::chrono::seconds(1));
    qn::test::drainEvents();
    EXPECT_EQ(homeCalls(), 0);
    signIn();
    // Signing in loads home as well, so the check compares with the count at this point: if it is
    // 1 here, 2 is expected after resuming.
    const auto before = homeCalls();
    app.onResumed();
    settle([&] { return !home().refreshing(); });
    EXPECT_EQ(homeCalls(), before + 1);
}

// The guard's question reads the local variable by reference, so changing it between two closes
// shows that the lock is asked anew each time. QWidget::close returns false when the close event
// was ignored.
TEST_F(AppRootTest, TheWindowStaysOpenWhileAStrictLockdownHolds) {
    bool locked = true;
    QWidget window;
    ExitGuard guard([&] { return locked; });
    guard.watch(&window);
    window.show();
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    locked = false;
    EXPECT_TRUE(window.close());
}

TEST_F(AppRootTest, ClosingTheWindowRunsTheFinalWorkFirstAndOnlyOnce) {
    bool locked = false;
    int runs = 0;
    // Holds the final work open until the test settles it, which allows a second close while the
    // first one's work is still running.
    auto work = std::make_shared<Completion<void>>();
    QWidget window;
    ExitGuard guard([&] { return locked; });
    guard.setFinalWork([&]() -> QCoro::Task<> {
        ++runs;
        co_await *work;
    });
    guard.watch(&window);
    window.show();
    EXPECT_FALSE(window.close());
    // The second attempt is refused as well, but must not start the work again: runs stays at 1.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(runs, 1);
    Outcome<void> finished;
    finished.setValue();
    // Resumes the waiting work; the window may close on a later turn of the loop, so the test
    // drains until it is gone.
    work->settle(finished);
    qn::test::drainUntil([&] { return !window.isVisible(); });
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(runs, 1);
}

// Work with nothing to wait for ends inside the refused close event, where
// a nested close of the same window is ignored: the window must still go.
TEST_F(AppRootTest, FinalWorkThatEndsAtOnceStillClosesTheWindow) {
    int runs = 0;
    QWidget window;
    ExitGuard guard([] { return false; });
    guard.setFinalWork([&]() -> QCoro::Task<> {
        ++runs;
        co_return;
    });
    guard.watch(&window);
    window.show();
    // The answer is not checked: the close may be refused at first, and what counts is that the
    // window goes without a second request.
    window.close();
    qn::test::drainUntil([&] { return !window.isVisible(); });
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(runs, 1);
}

// The lock is asked before the final work starts, so a refused exit leaves runs at 0, although
// this work would end at once.
TEST_F(AppRootTest, AStrictLockdownRefusesTheExitWithoutTheFinalWork) {
    int runs = 0;
    QWidget window;
    ExitGuard guard([] { return true; });
    guard.setFinalWork([&]() -> QCoro::Task<> {
        ++runs;
        co_return;
    });
    guard.watch(&window);
    window.show();
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(runs, 0);
}

} // namespace
