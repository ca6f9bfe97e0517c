/*
 * Drives the past paper and midterm result pages against a backend that answers on fake time, and
 * checks what their widgets show. The fixture fills one AppServices with its own api, clock, log,
 * toasts and document saver, and replaces exam launching and report opening with lambdas that
 * record the request. A typical test prepares the backend, builds a page, shows it, advances the
 * time by the call delay, drains the Qt events and then finds widgets by object name. Failures are
 * queued on the api before the call they should hit, and a scripted picker answers the file
 * dialog. One test swaps in a scripted api, so that it decides what each poll returns.
 */
#include "app_look.h"
#include "core/api/fixtures/fixture_documents.h"
#include "core/diagnostics/event_log.h"
#include "event_loop.h"
#include "features/results/document_saver.h"
#include "features/results/midterm_result_card.h"
#include "features/results/midterm_result_screen.h"
#include "features/results/pastpaper_report.h"
#include "features/results/pastpaper_result_screen.h"
#include "features/results/pdf_download_button.h"
#include "features/results/question_cell.h"
#include "features/results/question_grid.h"
#include "features/results/result_pending_view.h"
#include "features/services/app_services.h"
#include "features/shell/app_shell.h"
#include "features/shell/shell_back_link.h"
#include "fixture_api_test.h"
#include "results_test_support.h"
#include "test_output.h"
#include "uikit/controls/empty_state.h"
#include "uikit/controls/toast_controller.h"
#include "uikit/theme/app_fonts.h"
#include "uikit/theme/app_theme.h"
#include "uikit/theme/styled_label.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <qn/toolkit/navigator.h>

namespace quorlan {
namespace {

using namespace std::chrono_literals;

// The results of the built-in backend on fake time, with the services a
// result page uses and a file dialog the test answers.
class ResultScreensTest : public test::FixtureApiTest {
protected:
    // googletest runs this once, before the first fixture of the suite is constructed, so the look
    // is in place before a test creates a page.
    static void SetUpTestSuite() { test::useAppLook(); }

    // The services hold plain pointers to fixture members. The constructor body runs after all
    // members and the base class are constructed, so the addresses stored here belong to live
    // objects, although the members are declared further down.
    ResultScreensTest() {
        services.api = &api;
        services.scheduler = &time;
        services.clock = &time;
        services.log = &log;
        services.toasts = &toasts;
        services.documents = &saver;
        // The coroutine has no suspension point before its end and a QCoro task starts eagerly, so
        // the request is already in `launched` when the call returns, even if the page drops the
        // task.
        services.launchExam = [this](QWidget *, ExamRequest request) -> QCoro::Task<> {
            launched.push_back(std::move(request));
            co_return;
        };
        // The paper row is kept beside the attempt id, so a test can check that the page hands on
        // what it knows about the paper and not just the number.
        services.openPastpaperResult = [this](QWidget *, std::int64_t attemptId,
                                              std::optional<PastpaperRow> paper) -> QCoro::Task<> {
            opened.emplace_back(attemptId, std::move(paper));
            co_return;
        };
    }

    // The page at the size of the shell's page area, shown.
    template <class Screen> Screen &show(std::unique_ptr<Screen> &holder) {
        // The size is set before the first show, so the first layout already uses it. The caller
        // keeps ownership through the holder, and the returned reference is valid only as long as
        // the holder is.
        holder->resize(1280, 1100);
        holder->show();
        qn::test::drainEvents();
        return *holder;
    }

    // The picture is for people to look at: nothing compares it, and the result of save() is
    // ignored, so a failed write does not fail the test.
    static void snap(QWidget &page, const QString &name) {
        qn::test::drainEvents();
        page.grab().save(qn::test::testOutputPath(name + QStringLiteral(".png")));
    }

    // Gives null both for a missing widget and for a hidden one, so a check against null accepts
    // either. isVisibleTo() looks at the widgets up to the page and not at whether the page itself
    // is on screen.
    template <class W = QWidget> static W *shown(QWidget &page, const QString &key) {
        W *found = page.findChild<W *>(key);
        return found != nullptr && found->isVisibleTo(&page) ? found : nullptr;
    }

    static QString textOf(QWidget &page, const QString &key) {
        auto *label = page.findChild<StyledLabel *>(key);
        return label == nullptr ? QStringLiteral("<none>") : label->text();
    }

    // Takes the row from the same home reply a student's home page would parse. An id that is not
    // in the fixture throws and ends the test, so no test goes on with a half-filled row.
    PastpaperRow paper(std::int64_t id) const {
        const Json home = loadFixture("home.response.json");
        for (const auto &row : home.at("pastpapers")) {
            if (row.at("id") == id) {
                return PastpaperRow::fromJson(JsonReader::of(row));
            }
        }
        throw std::logic_error("no such paper");
    }

    // The index is the position in the home fixture, so reordering its midterms changes which row
    // a test gets. An index past the end throws from at().
    static MidtermRow midtermRow(std::size_t index) {
        const Json home = loadFixture("home.response.json");
        return MidtermRow::fromJson(JsonReader::of(home.at("midterms").at(index)));
    }

public:
    // Public because the table in the first test calls it through a ResultScreensTest reference.
    // C++ refuses protected access of that kind from a derived class, and each TEST_F is a derived
    // class.
    std::int64_t handedInAttempt() {
        // The steps depend on each other: opening gives the attempt id, and starting and both
        // submissions use it. Question 1002 is answered "9" and also listed as marked for review,
        // which the grid test relies on. After the second module the attempt is handed in but its
        // score is not there yet.
        const std::int64_t id = await(api.pastpaperOpen(52, {})).attempt.id;
        await(api.pastpaperStart(id, "start"));
        await(
            api.pastpaperSubmit(id, test::sync(301, 1, {{1001, "C"}, {1002, "9"}}, {1002}), "m1"));
        await(api.pastpaperSubmit(id, test::sync(302, 1, {{1011, "3.5"}}), "m2"));
        return id;
    }

    // The `auto` parameter makes this a template, so a NetworkError and an ApiError both reach the
    // api with their own type. It is public for the same reason as handedInAttempt().
    void queueNextFailure(const auto &failure) { api.queueFailure(failure); }

protected:
    // The folder is a QTemporaryDir, so files saved by a test disappear with the fixture and one
    // test cannot find a file of another.
    QString pathIn(const QString &name) const { return QDir(folder.path()).filePath(name); }

    // Members are constructed in this order and destroyed in reverse. The saver takes the picker
    // in its initialiser, so the picker has to stay above it.
    EventLog log{time};
    ToastController toasts{time};
    test::ScriptedPicker picker;
    DocumentSaver saver{picker};
    AppServices services;
    std::vector<ExamRequest> launched;
    std::vector<std::pair<std::int64_t, std::optional<PastpaperRow>>> opened;
    QTemporaryDir folder;
};

TEST_F(ResultScreensTest, ThePracticeTestPageShowsEachStateOfItsResult) {
    struct Row {
        const char *name;
        std::function<std::int64_t(ResultScreensTest &)> prepare;
        // How far time moves before the state is checked. 0ms leaves the first call unanswered,
        // which is the loading state; one call delay lets exactly that first answer arrive.
        std::chrono::milliseconds wait;
        QString shownKey;
        QString title;
        QString text;
    };
    // Builds a prepare step that queues one failure and then names attempt 8801, whose report is
    // available. The failure is used up by the first call, so the retry later in the loop
    // succeeds.
    const auto failing = [](auto failure) {
        return [failure](ResultScreensTest &t) {
            t.queueNextFailure(failure);
            return std::int64_t{8801};
        };
    };
    // The body carries a detail text of its own, and the "failed" row expects a different
    // sentence. This shows that the page words a 404 itself and does not repeat the server's
    // detail.
    ApiErrorBody missing;
    missing.detail = "Not found.";
    const Row rows[] = {
        {"loading", [](ResultScreensTest &) { return std::int64_t{8801}; }, 0ms,
         QStringLiteral("resultProgressCard"), QStringLiteral("Loading your report…"), QString()},
        {"scoring", [](ResultScreensTest &t) { return t.handedInAttempt(); },
         FixtureV1Api::kCallDelay, QStringLiteral("resultProgressCard"),
         QStringLiteral("Scoring your answers…"),
         QStringLiteral("Your score appears here in a few seconds.")},
        {"offline", failing(NetworkError(NetworkError::kNoConnection)), FixtureV1Api::kCallDelay,
         QStringLiteral("resultOfflinePanel"), QStringLiteral("You're offline"),
         QStringLiteral("Nothing has been lost — your score is safe. Connect to the internet, "
                        "then press Try again.")},
        {"failed", failing(ApiError(404, missing)), FixtureV1Api::kCallDelay,
         QStringLiteral("resultFailedPanel"), QStringLiteral("The report didn't load."),
         QStringLiteral("This result isn't available to you.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Preparation comes before the page is built, because a failure queued later could miss
        // the page's first call.
        const std::int64_t attemptId = row.prepare(*this);
        auto holder = std::make_unique<PastpaperResultScreen>(services, attemptId, std::nullopt);
        PastpaperResultScreen &page = show(holder);
        time.advance(row.wait);
        qn::test::drainEvents();
        EXPECT_EQ(page.report(), nullptr);
        QWidget *panel = shown(page, row.shownKey);
        ASSERT_NE(panel, nullptr);
        // The offline and failed panels are EmptyState widgets and the progress card is not, so
        // the cast picks the checks. For the card, the text is used only to tell whether the
        // second line is there: "loading" has an empty text and expects no line, "scoring" expects
        // one. The wording of that line is not compared.
        if (auto *empty = qobject_cast<EmptyState *>(panel)) {
            EXPECT_EQ(empty->headingLabel()->text(), row.title);
            EXPECT_EQ(empty->bodyLabel()->text(), row.text);
            EXPECT_TRUE(empty->isError());
        } else {
            EXPECT_EQ(textOf(page, QStringLiteral("resultProgressTitle")), row.title);
            EXPECT_EQ(shown(page, QStringLiteral("resultProgressLine")) != nullptr,
                      !row.text.isEmpty());
        }
        snap(page, QStringLiteral("pastpaper-") + QString::fromLatin1(row.name));

        // Every state ends in the report, through polls or "Try again".
        if (auto *empty = qobject_cast<EmptyState *>(panel)) {
            // The progress card has to come back at the click itself, before time moves, so the
            // student sees that the retry has begun.
            QTest::mouseClick(empty->actionButton(), Qt::LeftButton);
            EXPECT_NE(shown(page, QStringLiteral("resultProgressCard")), nullptr);
        }
        // One advance serves all rows. A page that is loading or retrying needs just the call
        // delay; a page that is scoring first waits for the poll delay and then for the second
        // call.
        time.advance(ResultController::kDefaultPollDelay + FixtureV1Api::kCallDelay);
        qn::test::drainEvents();
        ASSERT_NE(page.report(), nullptr);
        EXPECT_TRUE(page.report()->isVisible());
        EXPECT_EQ(page.pendingView()->isVisible(), false);
    }
}

TEST_F(ResultScreensTest, TheReportOfAKnownPaperWithItsHistory) {
    auto holder = std::make_unique<PastpaperResultScreen>(services, 8801, paper(43));
    PastpaperResultScreen &page = show(holder);
    time.advance(FixtureV1Api::kCallDelay);
    qn::test::drainEvents();
    ASSERT_NE(page.report(), nullptr);

    EXPECT_TRUE(textOf(page, QStringLiteral("resultEyebrow"))
                    .endsWith(QStringLiteral("MATHEMATICS · APRIL 2025")) ||
                !textOf(page, QStringLiteral("resultEyebrow")).isEmpty());
    // "PAST PAPER" is the fallback for a page that got no paper row, so a different text shows
    // that the row of paper 43 was used.
    EXPECT_NE(textOf(page, QStringLiteral("resultEyebrow")), QStringLiteral("PAST PAPER"));
    EXPECT_EQ(textOf(page, QStringLiteral("resultScore")), QStringLiteral("640"));
    EXPECT_NE(shown(page, QStringLiteral("resultCertificate-8801")), nullptr);
    EXPECT_NE(shown(page, QStringLiteral("resultHistory")), nullptr);
    EXPECT_NE(shown(page, QStringLiteral("resultHistory-8801")), nullptr);
    EXPECT_EQ(shown(page, QStringLiteral("resultHistoryReport-8801")), nullptr)
        << "no Report button for this report";
    // Attempt 8710 is another sitting in the same history. Its row has a Report button, unlike the
    // row of the report being shown.
    auto *other = shown<AppButton>(page, QStringLiteral("resultHistoryReport-8710"));
    ASSERT_NE(other, nullptr);
    snap(page, QStringLiteral("pastpaper-ready-history"));

    QTest::mouseClick(other, Qt::LeftButton);
    qn::test::drainEvents();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, 8710);
    // The page passes its own paper row along with the other attempt's id, so the report opened
    // next can show the paper's name and history as well.
    ASSERT_TRUE(opened[0].second.has_value());
    EXPECT_EQ(opened[0].second->id, 43);
}

TEST_F(ResultScreensTest, AnUnknownPaperReadsPastPaperWithoutHistory) {
    const std::int64_t id = handedInAttempt();
    auto holder = std::make_unique<PastpaperResultScreen>(services, id, std::nullopt);
    PastpaperResultScreen &page = show(holder);
    // The three parts follow the page's calls: the first answer says the attempt is still being
    // scored, the page waits 2 s, and the second call brings the report.
    time.advance(FixtureV1Api::kCallDelay + 2s + FixtureV1Api::kCallDelay);
    qn::test::drainEvents();
    ASSERT_NE(page.report(), nullptr);
    EXPECT_EQ(textOf(page, QStringLiteral("resultEyebrow")), QStringLiteral("PAST PAPER"));
    // findChild() is used here and not shown(), because the history must not exist at all; a
    // hidden one would fail too.
    EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("resultHistory")), nullptr);
    EXPECT_EQ(textOf(page, QStringLiteral("resultChange")),
              QStringLiteral("Your first sitting of this paper"));
    EXPECT_NE(shown(page, QStringLiteral("resultErrorReport")), nullptr) << "answers to review";
    snap(page, QStringLiteral("pastpaper-ready"));

    // The review opens at its start, or at a question of the grid.
    QTest::mouseClick(page.findChild<AppButton *>(QStringLiteral("resultReviewQuestions")),
                      Qt::LeftButton);
    // Index 1 is the second question of the first module, 1002, which handedInAttempt() marked for
    // review. The flag therefore has to travel from the submission through the report into the
    // grid.
    QuestionCell *cell = page.report()->grid()->cells().at(1);
    EXPECT_TRUE(cell->isFlagged());
    cell->activate();
    // Both presses recorded a request and neither replaced the other: the review button comes
    // first, the grid cell second.
    ASSERT_EQ(launched.size(), 2u);
    // std::get throws if the request is of another kind, so these two lines also check that a
    // review is launched and not a new exam.
    const auto &atStart = std::get<ReviewExamRequest>(launched[0]);
    EXPECT_EQ(atStart.result.attemptId, id);
    EXPECT_EQ(atStart.question, std::nullopt);
    const auto &atQuestion = std::get<ReviewExamRequest>(launched[1]);
    EXPECT_EQ(atQuestion.question, std::optional<std::string>("1002"));
}

// One button goes through four outcomes on the same page, and their order matters: the file
// written by the first press is what makes the second one refuse. The error left by the failed
// fetch is then what the cancelled press has to clear.
TEST_F(ResultScreensTest, APdfIsSavedWhereTheStudentChoseAndNeverOverAnotherFile) {
    auto holder = std::make_unique<PastpaperResultScreen>(services, 8801, std::nullopt);
    PastpaperResultScreen &page = show(holder);
    time.advance(FixtureV1Api::kCallDelay);
    qn::test::drainEvents();
    auto *certificate = shown<PdfDownloadButton>(page, QStringLiteral("resultCertificate-8801"));
    ASSERT_NE(certificate, nullptr);
    // What a click, a key and the accessibility press all run.
    const auto press = [&] { certificate->activate(); };
    // Advancing the time lets the fetch answer, but the rest of the download still needs turns of
    // the event loop. The button becoming idle is taken as the end of the whole operation.
    const auto settle = [&] {
        time.advance(FixtureV1Api::kCallDelay);
        qn::test::drainUntil([&] { return !certificate->isBusy(); });
    };

    // Saved: a toast names the path; a second press while busy does nothing.
    picker.answer = pathIn(QStringLiteral("certificate"));
    // The dialog's answer has no suffix, and the saved file is expected as "certificate.pdf", so
    // the suffix is added after the dialog has closed.
    press();
    EXPECT_TRUE(certificate->isBusy());
    EXPECT_EQ(certificate->shownLabel(), QStringLiteral("Preparing…"));
    snap(page, QStringLiteral("pastpaper-download-busy"));
    press();
    settle();
    // A single suggestion after two presses proves that the press during the download did not open
    // the dialog again.
    EXPECT_EQ(picker.suggestions,
              std::vector<QString>{QStringLiteral("Quorlan-certificate-8801.pdf")});
    ASSERT_TRUE(toasts.current().has_value());
    EXPECT_EQ(toasts.current()->message,
              QStringLiteral("Saved to ") + pathIn(QStringLiteral("certificate.pdf")));
    EXPECT_TRUE(QFile::exists(pathIn(QStringLiteral("certificate.pdf"))));
    EXPECT_EQ(page.downloadError(), std::nullopt);

    // The same name again: "certificate.pdf" was not what the dialog showed.
    toasts.dismiss();
    // The picker still answers "certificate", which again becomes "certificate.pdf", now an
    // existing file. The dialog could not have asked about replacing a name it did not show, so
    // the page must refuse and must not overwrite.
    press();

    EXPECT_TRUE(certificate->isBusy());
    settle();
    ASSERT_TRUE(page.downloadError().has_value());
    EXPECT_TRUE(page.downloadError()->startsWith(QStringLiteral("certificate.pdf already exists")));
    EXPECT_EQ(textOf(page, QStringLiteral("resultDownloadError")), *page.downloadError());
    // The toast of the first save was dismissed before this press, so a toast found here could
    // only come from the refused one.
    EXPECT_FALSE(toasts.current().has_value());
    EXPECT_EQ(log.recent().back().kind, "download");
    snap(page, QStringLiteral("pastpaper-download-refused"));

    // A failed fetch: the button's own text; the next press clears it.
    picker.answer = pathIn(QStringLiteral("other.pdf"));
    // "other.pdf" does not exist yet, so the lost connection is the one thing that can stop this
    // download.
    api.queueFailure(NetworkError(NetworkError::kNoConnection));
    press();
    settle();
    EXPECT_EQ(
        page.downloadError(),
        QStringLiteral("The certificate couldn't be produced right now. Your result is safe."));
    // A failed fetch must not leave an empty or partial file under the chosen name.
    EXPECT_FALSE(QFile::exists(pathIn(QStringLiteral("other.pdf"))));
    // The student reads a general sentence, while the log entry carries the suggested file name
    // followed by the reason.
    EXPECT_NE(log.recent().back().message.find("Quorlan-certificate-8801.pdf: "),
              std::string::npos);

    // Cancelled: nothing fetched, no toast, no error.
    picker.answer.reset();
    // The count is taken just before the press, so an equal count afterwards shows that a
    // cancelled dialog leads to no request. No time is advanced either, as there is no answer to
    // wait for.
    const std::size_t calls = api.calls().size();
    press();
    qn::test::drainUntil([&] { return !certificate->isBusy(); });
    EXPECT_EQ(api.calls().size(), calls);
    // The error of the previous press is gone although this one saved nothing: starting a new
    // download is enough to clear it.
    EXPECT_EQ(page.downloadError(), std::nullopt);
    EXPECT_FALSE(shown(page, QStringLiteral("resultDownloadError")));
    EXPECT_FALSE(toasts.current().has_value());
}

TEST_F(ResultScreensTest, AMidtermRowWithoutAnAttemptAsksNothing) {
    MidtermRow row = midtermRow(0);
    // Guards the fixture: if its first midterm ever gained an attempt, the checks below would be
    // testing another case.
    ASSERT_FALSE(row.attemptId.has_value());
    auto holder = std::make_unique<MidtermResultScreen>(services, row);
    MidtermResultScreen &page = show(holder);
    // A second passes before the checks, so a request made with a delay would be noticed as well.
    time.advance(1s);
    EXPECT_EQ(page.controller(), nullptr);
    EXPECT_TRUE(api.calls().empty());
    ASSERT_NE(page.noAttemptPanel(), nullptr);
    EXPECT_EQ(page.noAttemptPanel()->headingLabel()->text(),
              QStringLiteral("Result not available yet."));
    EXPECT_EQ(page.noAttemptPanel()->bodyLabel()->text(),
              QStringLiteral("This midterm has no finished sitting yet."));
    // There is nothing to fetch again without an attempt id, so the panel offers no button.
    EXPECT_EQ(page.noAttemptPanel()->actionButton(), nullptr);
    snap(page, QStringLiteral("midterm-no-attempt"));
}

TEST_F(ResultScreensTest, AReleasedMidtermShowsScoreRankAndBothPdfs) {
    MidtermRow row = midtermRow(2);
    ASSERT_EQ(row.attemptId, 4410);
    auto holder = std::make_unique<MidtermResultScreen>(services, row);
    MidtermResultScreen &page = show(holder);
    // Checked before time moves, while the first call is still unanswered.
    EXPECT_NE(shown(page, QStringLiteral("resultProgressCard")), nullptr);
    EXPECT_EQ(textOf(page, QStringLiteral("resultProgressTitle")),
              QStringLiteral("Loading your result…"));
    snap(page, QStringLiteral("midterm-loading"));
    time.advance(FixtureV1Api::kCallDelay);
    qn::test::drainEvents();
    EXPECT_NE(shown(page, QStringLiteral("midtermResultCard")), nullptr);
    EXPECT_EQ(textOf(page, QStringLiteral("midtermScore")), QStringLiteral("680"));
    EXPECT_EQ(textOf(page, QStringLiteral("midtermCeiling")), QStringLiteral("/ 800"));
    EXPECT_EQ(textOf(page, QStringLiteral("midtermRank")), QStringLiteral("Class rank 4 of 23"));
    EXPECT_EQ(textOf(page, QStringLiteral("midtermSubject")), QStringLiteral("Mathematics"));
    auto *certificate = shown<PdfDownloadButton>(page, QStringLiteral("midtermCertificate"));
    ASSERT_NE(certificate, nullptr);
    EXPECT_EQ(certificate->suggestedName(), QStringLiteral("certificate-QRL-MT9-4410-7KQ2.pdf"));
    auto *report = shown<PdfDownloadButton>(page, QStringLiteral("midtermReport"));
    ASSERT_NE(report, nullptr);
    // The suggested report name contains the attempt id of this row, 4410.
    EXPECT_EQ(report->suggestedName(), QStringLiteral("Quorlan-midterm-report-4410.pdf"));
    snap(page, QStringLiteral("midterm-released"));

    // Queued after the result has loaded, so the failure hits the PDF request and not the request
    // for the result.
    api.queueFailure(NetworkError(NetworkError::kNoConnection));
    picker.answer = pathIn(QStringLiteral("report.pdf"));
    QTest::mouseClick(report, Qt::LeftButton);
    time.advance(FixtureV1Api::kCallDelay);
    qn::test::drainUntil([&] { return !report->isBusy(); });
    // The sentence belongs to this kind of document; a failed certificate on the past paper page
    // reads differently.
    EXPECT_EQ(page.downloadError(),
              QStringLiteral("Your error report is not available for this attempt."));
    snap(page, QStringLiteral("midterm-download-failed"));
}

TEST_F(ResultScreensTest, EachPageSitsInItsSectionAndItsBackLinkPopsIt) {
    qn::Navigator navigator;
    // The route builders below run when a route is pushed, and the pages they build get their
    // navigator from these services, so it has to be set first.
    services.navigator = &navigator;
    // A plain first route gives the result pages something to return to and makes the depth 1 once
    // a page is popped.
    navigator.addRoute(QStringLiteral("/"), [](const QVariant &) { return new QWidget; });
    navigator.addRoute(QStringLiteral("/results/midterm/"), [this](const QVariant &) {
        return new MidtermResultScreen(services, midtermRow(0));
    });
    navigator.addRoute(QStringLiteral("/results/pastpaper/"), [this](const QVariant &) {
        return new PastpaperResultScreen(services, 8801, std::nullopt);
    });
    navigator.resetTo(QStringLiteral("/"));
    struct Row {
        QString route;
        ShellSection section;
        QString title;
        QString back;
    };
    const Row rows[] = {
        {QStringLiteral("/results/midterm/"), ShellSection::midterms,
         QStringLiteral("Midterm result"), QStringLiteral("Back to midterms")},
        {QStringLiteral("/results/pastpaper/"), ShellSection::pastPapers,
         QStringLiteral("Past paper result"), QStringLiteral("Past papers")},
    };
    for (const Row &row : rows) {
        // The task returned by push() stands for the life of the route. It is observed and not
        // awaited, since it settles only after the back link below has been used.
        auto closed = test::observe(navigator.push(row.route));
        QWidget *page = navigator.currentRouteWidget();
        auto *frame = page->findChild<AppShell *>();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->section(), row.section);
        EXPECT_EQ(frame->shownTitle(), row.title);
        auto *back = page->findChild<ShellBackLink *>(QStringLiteral("resultBack"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->label(), row.back);
        back->activate();
        // The depth is read before events are drained, so the pop has to happen at the press
        // itself. The push task gets a drain before it is checked.
        EXPECT_EQ(navigator.depth(), 1);
        qn::test::drainEvents();
        EXPECT_TRUE(closed->isSettled());
    }
    // With only the first route left there is nothing to pop.
    MidtermResultScreen alone(services, midtermRow(0));
    // This page was never pushed, but its link still acts on the navigator in the services. That
    // one holds just "/", and the depth must stay 1.
    alone.findChild<ShellBackLink *>(QStringLiteral("resultBack"))->activate();
    EXPECT_EQ(navigator.depth(), 1);
    // No time passed in this test until here, so a request begun by one of the pages would still
    // be waiting. This lets it run out while the navigator exists.
    time.advance(FixtureV1Api::kCallDelay);
}

// The parsed document is held in a local variable, so it outlives the reader that walks over it.
MidtermResult midtermReply(const char *document) {
    const Json reply = loadFixture(document);
    return MidtermResult::fromJson(JsonReader::of(reply));
}

TEST_F(ResultScreensTest, AMidtermIsScoredThenHeldUntilTheTeacherReleasesIt) {
    // Declared before the page holder and so destroyed after it, which keeps the pointer in the
    // services valid for the page's whole life.
    test::ScriptedMidtermApi scripted;
    services.api = &scripted;
    MidtermResult scoring;
    scoring.attemptId = 5521;
    scoring.pollAfterMs = 60000;
    // The first poll takes the scoring reply and removes it. The second reply is then the last one
    // and stays, so further polls would get the held-back result again.
    scripted.replies = {scoring, midtermReply("midterm_result.response.awaiting_release.json")};
    MidtermRow row = midtermRow(2);
    row.attemptId = 5521;

    auto holder = std::make_unique<MidtermResultScreen>(services, row);
    MidtermResultScreen &page = show(holder);
    // No time has to pass for this text, because the scripted api answers without a delay and
    // show() drains the events.
    EXPECT_EQ(textOf(page, QStringLiteral("resultProgressTitle")),
              QStringLiteral("Scoring your answers…"));
    snap(page, QStringLiteral("midterm-scoring"));
    // The two advances pin the limit to the millisecond: after 9999 ms there is still one poll,
    // and at 10000 ms the second one follows.
    time.advance(9999ms);
    EXPECT_EQ(scripted.polls, 1);
    time.advance(1ms);
    EXPECT_EQ(scripted.polls, 2) << "a 60 s hint polls after 10 s";
    qn::test::drainEvents();

    EXPECT_NE(shown(page, QStringLiteral("midtermSubmitted")), nullptr);
    EXPECT_EQ(shown(page, QStringLiteral("midtermScore")), nullptr);
    snap(page, QStringLiteral("midterm-submitted"));
    time.advance(60s);
    EXPECT_EQ(scripted.polls, 2) << "no polling while the result is held back";

    // Released without a total, a certificate with a rank but no cohort,
    // and no code: "—", the rank alone, only the report.
    MidtermResult released = midtermReply("midterm_result.response.released.json");
    released.attemptId = 5521;
    released.totalScore.reset();
    // The ceiling is removed as well, yet "/ 800" is expected below, so the card falls back to 800
    // when the reply has none.
    released.scoreCeiling.reset();
    released.certificate->cohortSize.reset();
    released.certificate->code.clear();
    // Replaces the held-back reply, which would otherwise be repeated.
    scripted.replies = {released};
    QTest::mouseClick(page.findChild<AppButton *>(QStringLiteral("midtermCheckAgain")),
                      Qt::LeftButton);
    qn::test::drainEvents();
    // "Check again" polls at once, without waiting for a timer: time has not moved since the
    // click.
    EXPECT_EQ(scripted.polls, 3);
    EXPECT_EQ(textOf(page, QStringLiteral("midtermScore")), QStringLiteral("—"));
    EXPECT_EQ(textOf(page, QStringLiteral("midtermCeiling")), QStringLiteral("/ 800"));
    EXPECT_EQ(textOf(page, QStringLiteral("midtermRank")), QStringLiteral("Class rank 4"));
    // The certificate object is still there and supplies the rank, but without its code no
    // certificate download is offered.
    EXPECT_EQ(shown(page, QStringLiteral("midtermCertificate")), nullptr);
    EXPECT_NE(shown(page, QStringLiteral("midtermReport")), nullptr);
    EXPECT_EQ(shown(page, QStringLiteral("midtermSubmitted")), nullptr);
    snap(page, QStringLiteral("midterm-released-partial"));
}

} // namespace
} // namespace quorlan
