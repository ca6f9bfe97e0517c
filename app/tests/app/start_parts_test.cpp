/*
 * Checks pieces used while the application starts: reading the renderer argument, wording an exam
 * request, running the install steps, routing errors to the log, and the start itself when its
 * data folder cannot be made. The first two tests are tables over plain calls. The install test
 * builds its harness again for each row and reads the result back from the event log, while the
 * error test reads a log of its own. The last test changes a process-wide environment variable
 * around a full start and sets it again at the end.
 */
#include "app/app_start.h"
#include "app/error_hooks.h"
#include "app/install_tasks.h"
#include "app/renderer_name.h"
#include "app_harness.h"
#include "core/diagnostics/event_log.h"
#include "core/models/paper_subject.h"
#include "features/services/exam_request.h"
#include "test_output.h"
#include "uikit/theme/app_fonts.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>
#include <qn/toolkit/engine.h>

using namespace quorlan;
using namespace quorlan::test;

namespace {

// Blank values are skipped and do not act as a reset: "--qn-renderer=new" followed by
// "--qn-renderer=" still gives "new". An empty list or a value of spaces alone gives the default,
// and " classic " comes back trimmed.
TEST(RendererName, TheLastNonBlankArgumentWins) {
    const struct {
        QStringList arguments;
        QString expected;
    } cases[] = {
        {{}, "default"},
        {{"--qn-renderer=   "}, "default"},
        {{"--qn-renderer= classic "}, "classic"},
        {{"--qn-renderer=classic", "--other", "--qn-renderer=new"}, "new"},
        {{"--qn-renderer=new", "--qn-renderer="}, "new"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RendererName::read(c.arguments, RendererName::kDefault), c.expected)
            << c.arguments.join(' ').toStdString();
}

TEST(ExamRequestText, EachRequestHasItsOneLineAccount) {
    PastpaperRow paper;
    paper.id = 43;
    paper.title = " Spring practice ";
    paper.subject = "MATH";
    paper.state.status = PastpaperStatus::completed;
    MidtermRow row;
    row.midtermId = 9;
    row.title = "Algebra midterm";
    // Each row copies the one before and changes what matters, so one midterm gives Start, then
    // Resume with an attempt in progress, then Re-sit once resitOpen is set. The last row still
    // holds attempt 4410 in progress, which shows that an open re-sit takes precedence over
    // resuming.
    MidtermRow started = row;
    started.attemptId = 4410;
    started.state = "IN_PROGRESS";
    MidtermRow resit = started;
    resit.resitOpen = true;
    PastpaperResult result;
    result.attemptId = 8801;

    const struct {
        ExamRequest request;
        std::string text;
    } cases[] = {
        {PastpaperExamRequest{paper},
         "See score: Spring practice (" + paperSubjectLabel("MATH") + ", practice test 43)"},
        {MidtermExamRequest{row}, "Start: Algebra midterm (midterm 9)"},
        {MidtermExamRequest{started}, "Resume: Algebra midterm (midterm 9)"},
        {MidtermExamRequest{resit}, "Re-sit: Algebra midterm (midterm 9)"},
        {ReviewExamRequest{result, std::nullopt, std::nullopt}, "Review: attempt 8801"},
        {ReviewExamRequest{result, paper, "q17"}, "Review: attempt 8801, question q17"},
    };
    // The paper's title has spaces around it that the text must not keep, and a review names its
    // attempt and question but not the paper passed with it.
    for (const auto &c : cases)
        EXPECT_EQ(describe(c.request), c.text);
    EXPECT_FALSE(MidtermExamRequest{row}.resume());
    EXPECT_TRUE(MidtermExamRequest{started}.resume());
    EXPECT_FALSE(MidtermExamRequest{resit}.resume());
}

class InstallTasksTest : public ::testing::Test, public AppHarness {};

TEST_F(InstallTasksTest, NativeRefusalsAreLoggedAndTheNextStepStillRuns) {
    const struct {
        const char *name;
        std::optional<LegacyUninstall> legacy;
        std::optional<std::int32_t> legacyFailure;
        std::optional<std::int32_t> registrationFailure;
        std::vector<std::string> logged;
    } cases[] = {
        {"nothing found", LegacyUninstall{}, std::nullopt, std::nullopt, {}},
        {"found and ran",
         LegacyUninstall{true, true, 0},
         std::nullopt,
         std::nullopt,
         {"legacy 0.1.0 uninstall ran=true"}},
        {"uninstall refused", std::nullopt, -5, std::nullopt, {"legacy uninstall failed: -5"}},
        {"registration refused",
         LegacyUninstall{true, false, 1},
         std::nullopt,
         -6,
         {"legacy 0.1.0 uninstall ran=false", "protocol registration failed: -6"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The log is compared as a whole, so each row needs a new build; lines left by an earlier
        // row would break the match. The registered list is cleared by hand for the same reason.
        build();
        native.legacy = c.legacy;
        native.legacyFailure = c.legacyFailure;
        native.registrationFailure = c.registrationFailure;
        native.registered.clear();
        run(runInstallTasks(native, services->log(), "/opt/quorlan/Quorlan"));
        EXPECT_EQ(logged("install"), c.logged);
        // Holds for each row: the path is registered after the uninstall was refused with -5, and
        // the attempt is recorded even when registration itself is refused with -6.
        EXPECT_EQ(native.registered, std::vector<std::string>{"/opt/quorlan/Quorlan"});
    }
}

TEST(ErrorHooks, CriticalMessagesAndUnawaitedFailuresReachTheLog) {
    FakeTime time;
    EventLog log(time);
    {
        ErrorHooks hooks(log);
        qCritical("the renderer lost its surface");
        qWarning("an ordinary warning");
        hooks.failureHandler()(std::make_exception_ptr(std::runtime_error("install step broke")));
    }
    // Sent after the scope has destroyed the hooks, so it must not reach the log. The ordinary
    // warning sent earlier must be absent too, which leaves two events.
    qCritical("after the hooks are gone");
    std::vector<std::string> errors;
    for (const LogEvent &event : log.recent())
        errors.push_back(event.kind + ": " + event.message);
    EXPECT_EQ(errors, (std::vector<std::string>{"error: the renderer lost its surface",
                                                "error: install step broke"}));
}

TEST(AppStartTest, AStartThatCannotMakeItsDataFolderStillShowsAPage) {
    // A data home that is a file: no folder can be made under it.
    QTemporaryFile blocker;
    ASSERT_TRUE(blocker.open());
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", blocker.fileName().toUtf8());
    {
        AppFonts::registerFolder(QStringLiteral(QUORLAN_FONTS_DIR));
        qn::Engine engine(QString(), {});
        engine.view()->resize(1280, 800);
        auto *start = new AppStart(engine, RootPages{});
        // The start has to finish before the root widget is read. Its failure shows as a page
        // named app.startFailed together with null services, not as an empty window.
        qn::test::await(start->run());
        ASSERT_NE(engine.rootWidget(), nullptr);
        EXPECT_EQ(engine.rootWidget()->objectName(), QStringLiteral("app.startFailed"));
        EXPECT_EQ(start->services(), nullptr);
        engine.view()->grab().save(qn::test::testOutputPath("start-failed.png"));
    }
    qputenv("XDG_DATA_HOME", previous);
}

} // namespace
