// The report-a-problem dialog against a running test engine on fake time:
// what it sends, the three outcomes, a refused send, closing, keys, the
// selected text and the details' limit.
#include "core/async/delay.h"
#include "core/http/api_exception.h"
#include "exam/runner/runner_style_pressable.h"
#include "exam/tools/report_dialog.h"
#include "exam_engine_fixture.h"
#include "tools_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <vector>

namespace quorlan::sitting {
namespace {

using namespace std::chrono_literals;
using test::clickIn;
using test::pressKey;
using test::savePicture;

// Opens the report dialog over a plain widget and works it by clicks and keys sent to that widget
// and its children. The dialog reaches the outside through four hooks, which the fixture supplies:
// requests, toasts and closes are recorded, and the selected text comes from a small coroutine. A
// submitted report goes on to the real engine unless the test has set a refusal. Closing is merely
// counted, so the dialog stays until the test or TearDown deletes it. Time moves when a test
// advances it or runs until a condition holds.
struct Toast {
    QString text;
    bool error = false;
    bool operator==(const Toast &) const = default;
};

// Fails inside the task, as a failed request would, so the dialog meets the error when it awaits
// the result.
QCoro::Task<ReportOutcome> refuse(std::optional<std::string> detail) {
    ApiErrorBody body;
    body.detail = std::move(detail);
    throw ApiError(422, std::move(body));
    // Never reached, but needed: a co_return is what makes this function a coroutine. Without it
    // the throw would leave the call itself, before a task existed.
    co_return ReportOutcome::sent;
}

// With no wait it finishes without suspending. With a wait it resumes once the test has advanced
// the fake time that far. The text is taken by value because the coroutine may outlive the
// caller's expression.
QCoro::Task<std::optional<QString>> selectionAfter(TimerScheduler &timers,
                                                   std::chrono::milliseconds wait,
                                                   std::optional<QString> text) {
    // A wait that fake time never ends would leave the frame behind.
    if (wait > std::chrono::milliseconds{0})
        co_await delay(timers, wait);
    co_return text;
}

// Adds to the engine fixture a visible area, the dialog under test and the records its hooks fill.
class ReportDialogTest : public test::ExamEngineTest {
protected:
    void SetUp() override {
        // The base comes first because it sets up what the hooks use later.
        ExamEngineTest::SetUp();
        test::useAppLook();
        area.resize(900, 700);
        test::fillBackground(area, QColor(QStringLiteral("#F1F5F9")));
        area.setAutoFillBackground(true);
        area.show();
        area.activateWindow();
        QApplication::setActiveWindow(&area);
        // Something beneath for the blurred backdrop to show.
        auto *question = new QLabel(
            QStringLiteral("Which choice completes the text with the most logical transition?"),
            &area);
        question->setGeometry(40, 40, 800, 40);
        question->show();
    }

    void TearDown() override {
        // The dialog goes before the engine fixture is taken down, since its hooks use the engine.
        // Deleting null does nothing, so a test that has already deleted its dialog must set the
        // pointer to null.
        delete dialog;
        ExamEngineTest::TearDown();
    }

    // The hooks capture the fixture and read refusal, selection and selectionWait when they are
    // called, so a test can change these between sends.
    ReportDialogHooks hooks() {
        return {.onSubmit =
                    [this](QuestionReportRequest request) {
                        // Recorded before the outcome is decided, so refused reports are counted
                        // as well.
                        requests.push_back(request);
                        if (refusal)
                            return refuse(*refusal);
                        return engine->reportQuestion(request.category, request.message,
                                                      request.questionId);
                    },
                .onClose = [this] { ++closes; },
                .onToast =
                    [this](const QString &text, bool error) {
                        toasts.push_back({text, error});
                    },
                .loadSelection = [this] { return selectionAfter(time, selectionWait, selection); }};
    }

    // Does not delete an earlier dialog; a test that opens a second one deletes the first itself.
    void open(std::optional<std::int64_t> number = 2) {
        dialog = new ReportDialog(kChoice, number, kAttempt, hooks(), &area);
        dialog->setGeometry(area.rect());
        dialog->show();
    }

    // A missing control is reported with its key, but the test goes on with the null pointer, so
    // the key must exist at that moment. Menu entries are looked up after the menu has been
    // opened.
    RunnerPressable *control(const QString &key) {
        auto *found = dialog->findChild<RunnerPressable *>(key);
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }
    QPlainTextEdit *details() { return dialog->findChild<QPlainTextEdit *>("report.message"); }

    // Clicks at the control's centre by way of the area instead of activating it directly, so the
    // test uses a position as a pointer does.
    void click(const QString &key) {
        RunnerPressable *target = control(key);
        clickIn(&area, target->mapTo(&area, target->rect().center()));
    }

    QWidget area;
    ReportDialog *dialog = nullptr;
    std::vector<QuestionReportRequest> requests;
    std::vector<Toast> toasts;
    // Two levels: the outer one says whether to refuse, the inner one whether the refusal carries
    // a detail.
    std::optional<std::optional<std::string>> refusal; // set: onSubmit fails
    std::optional<QString> selection;
    std::chrono::milliseconds selectionWait{0};
    int closes = 0;
};

TEST_F(ReportDialogTest, SendsTheChosenCategoryAndTrimmedDetails) {
    struct Case {
        const char *name;
        const char *category; // menu entry, or none for the default
        QString typed;
        ReportCategory expectedCategory;
        std::string expectedMessage;
    };
    const std::vector<Case> cases{
        {"defaults", nullptr, QString(), ReportCategory::wrongAnswer, ""},
        {"only spaces", "report.category.other", QStringLiteral("   \n "), ReportCategory::other,
         ""},
        {"trimmed details", "report.category.image_figure", QStringLiteral("  blurry graph \n"),
         ReportCategory::imageFigure, "blurry graph"},
    };
    engine->markOnline(false); // answered at once: queued
    for (const auto &c : cases) {
        requests.clear();
        open();
        // Without an entry the menu is left alone, which checks the default category.
        if (c.category != nullptr) {
            click(QStringLiteral("report.category"));
            ASSERT_TRUE(dialog->isMenuOpen()) << c.name;
            click(QString::fromUtf8(c.category));
            EXPECT_FALSE(dialog->isMenuOpen()) << c.name;
        }
        details()->setPlainText(c.typed);
        click(QStringLiteral("report.send"));
        // Fatal, because the following lines read the first element.
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].system, "exam");
        EXPECT_EQ(requests[0].questionId, kChoice);
        EXPECT_EQ(requests[0].attemptId, kAttempt);
        EXPECT_EQ(requests[0].category, c.expectedCategory) << c.name;
        EXPECT_EQ(requests[0].message, c.expectedMessage) << c.name;
        delete dialog;
        // Cleared so that TearDown does not delete the same dialog again.
        dialog = nullptr;
    }
}

TEST_F(ReportDialogTest, EachOutcomeEndsInItsToastAndCloses) {
    // Lets the online cases get their answer from the server; without a sender the engine would
    // wait out its limit and queue the report.
    engine->attachSender();
    struct Case {
        const char *name;
        bool online;
        Toast expected;
    };
    // The order matters. The rows share one engine, and the first two submit the same report
    // twice: the first is accepted, the second is answered as already reported.
    const std::vector<Case> cases{
        {"sent", true, {QStringLiteral("Thanks! Your report was sent to our team."), false}},
        {"already known",
         true,
         {QString::fromUtf8("You\u2019ve already reported this question \u2014 thanks!"), false}},
        {"offline",
         false,
         {QStringLiteral("Your report is saved and will be sent when you are online."), false}},
    };
    for (const auto &c : cases) {
        engine->markOnline(c.online);
        toasts.clear();
        closes = 0;
        open();
        click(QStringLiteral("report.send"));
        // The outcome arrives asynchronously, so the toasts are read after the close callback has
        // run.
        ASSERT_TRUE(runUntil([&] { return closes > 0; }, 3s)) << c.name;
        EXPECT_EQ(toasts, std::vector<Toast>{c.expected}) << c.name;
        EXPECT_EQ(closes, 1) << c.name;
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(ReportDialogTest, WhileSendingNothingClosesAndNothingMoreIsSent) {
    // No sender: the engine waits up to 3 s for the server.
    open();
    click(QStringLiteral("report.send"));
    // The send must still be under way here, or the attempts below would test an idle dialog.
    ASSERT_TRUE(dialog->isSending());
    savePicture(area, QStringLiteral("report-dialog-sending"));
    // From here on, each way to send or close is tried once. None may add to requests or closes
    // while the first send is open.
    click(QStringLiteral("report.send"));
    click(QStringLiteral("report.cancel"));
    click(QStringLiteral("report.close"));
    clickIn(&area, QPoint(5, 5)); // the backdrop
    pressKey(dialog, Qt::Key_Escape);
    EXPECT_FALSE(control(QStringLiteral("report.category"))->isTappable());
    EXPECT_FALSE(details()->isEnabled());
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(closes, 0);
    // Reaches the engine's limit of 3 s, after which the report counts as saved for later and the
    // dialog may close.
    time.advance(3s);
    ASSERT_TRUE(runUntil([&] { return closes > 0; }, 100ms));
    EXPECT_EQ(toasts.back().text,
              QStringLiteral("Your report is saved and will be sent when you are online."));
}

TEST_F(ReportDialogTest, ARefusedSendKeepsTheDialogAndItsInput) {
    struct Case {
        const char *name;
        std::optional<std::string> detail;
        QString expected;
    };
    const std::vector<Case> cases{
        {"the server's detail", "Reports are closed for this test.",
         QStringLiteral("Reports are closed for this test.")},
        {"a blank detail", "  ",
         QString::fromUtf8("We couldn\u2019t send your report just now. Please try again.")},
        {"no detail", std::nullopt,
         QString::fromUtf8("We couldn\u2019t send your report just now. Please try again.")},
    };
    // Opened once for the three refusals, so each round also shows that the input survived the one
    // before.
    open();
    click(QStringLiteral("report.category"));
    click(QStringLiteral("report.category.typo_unclear"));
    details()->setPlainText(QStringLiteral("the second line"));
    for (const auto &c : cases) {
        // Assigning the inner optional sets the outer one even when there is no detail, so the
        // last case still refuses. Assigning std::nullopt directly would clear the outer one and
        // let the report through.
        refusal = c.detail;
        toasts.clear();
        click(QStringLiteral("report.send"));
        // Gives the refused task the chance to finish before its toast is read.
        qn::test::drainEvents();
        // Exactly one toast, marked as an error. A detail of blanks counts as none and gives the
        // general text.
        EXPECT_EQ(toasts, (std::vector<Toast>{{c.expected, true}})) << c.name;
        EXPECT_FALSE(dialog->isSending()) << c.name;
        EXPECT_EQ(closes, 0);
        EXPECT_EQ(dialog->category(), ReportCategory::typoUnclear);
        EXPECT_EQ(dialog->message(), QStringLiteral("the second line"));
        // The button has to work again, since the user is asked to retry.
        EXPECT_TRUE(control(QStringLiteral("report.send"))->isTappable());
    }
    savePicture(area, QStringLiteral("report-dialog-after-failure"));
}

TEST_F(ReportDialogTest, ClosesByCancelCloseBackdropAndEscape) {
    open();
    click(QStringLiteral("report.cancel"));
    click(QStringLiteral("report.close"));
    clickIn(&area, QPoint(5, 5));
    clickIn(&area, QPoint(5, 5), Qt::RightButton);
    // Four clicks and three closes: Cancel, the Close button and a left click on the backdrop
    // count, the right click does not.
    EXPECT_EQ(closes, 3);
    // Escape from the details field and from the dialog's own focus.
    details()->setFocus();
    pressKey(details(), Qt::Key_Escape);
    pressKey(dialog, Qt::Key_Escape);
    // Two more, one for Escape in the details field and one for Escape on the dialog.
    EXPECT_EQ(closes, 5);
    EXPECT_TRUE(requests.empty());
}

TEST_F(ReportDialogTest, KeysWorkTheMenuAndTheButtons) {
    // Offline, the report is queued at once, so the final Return ends in a close without any time
    // passing.
    engine->markOnline(false);
    open();
    RunnerPressable *picker = control(QStringLiteral("report.category"));
    picker->setFocus();
    pressKey(picker, Qt::Key_Space);
    ASSERT_TRUE(dialog->isMenuOpen());
    savePicture(area, QStringLiteral("report-dialog-menu"));
    RunnerPressable *entry = control(QStringLiteral("report.category.answer_key"));
    entry->setFocus();
    // Return on an entry both chooses it and closes the menu, which the next two checks confirm.
    pressKey(entry, Qt::Key_Return);
    EXPECT_EQ(dialog->category(), ReportCategory::answerKey);
    EXPECT_FALSE(dialog->isMenuOpen());
    // Tab goes from the picker to the details and on to the buttons.
    picker->setFocus();
    pressKey(picker, Qt::Key_Tab);
    // Tab must move on from the picker and land in the details field.
    EXPECT_EQ(QApplication::focusWidget(), details());
    RunnerPressable *send = control(QStringLiteral("report.send"));
    send->setFocus();
    pressKey(send, Qt::Key_Return);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].category, ReportCategory::answerKey);
    EXPECT_EQ(closes, 1);
}

TEST_F(ReportDialogTest, AClickOnTheCardClosesOnlyTheMenu) {
    open();
    click(QStringLiteral("report.category"));
    ASSERT_TRUE(dialog->isMenuOpen());
    const QRect card = dialog->card()->geometry();
    clickIn(&area, QPoint(card.center().x(), card.top() + 60)); // the header
    EXPECT_FALSE(dialog->isMenuOpen());
    // With the menu open, the click is used up by closing it and the dialog remains.
    EXPECT_EQ(closes, 0);
}

TEST_F(ReportDialogTest, TheSelectionFillsEmptyDetails) {
    selection = QStringLiteral("  x + 2 ");
    selectionWait = 10ms;
    open();
    // The dialog is usable before the selection arrives, with its details still empty.
    EXPECT_TRUE(dialog->message().isEmpty());
    // Completes the 10 ms wait and resumes the selection's coroutine, which lets the dialog fill
    // the field.
    time.advance(10ms);
    EXPECT_EQ(dialog->message(), QStringLiteral("\"x + 2\"\n"));
    // The selection is trimmed, quoted and followed by a line break, 8 characters in all, and the
    // caret stands after them, ready for the user's own words.
    EXPECT_EQ(details()->textCursor().position(), dialog->message().size());
    savePicture(area, QStringLiteral("report-dialog-with-selection"));
}

TEST_F(ReportDialogTest, ASelectionAfterTypingOrBlankIsDropped) {
    selection = QStringLiteral("x + 2");
    selectionWait = 50ms;
    open();
    // Set before the 50 ms have passed, so the selection arrives to find text already there and
    // must not replace it.
    details()->setPlainText(QStringLiteral("typed"));
    time.advance(50ms);
    EXPECT_EQ(dialog->message(), QStringLiteral("typed"));
    // Not set to null here because open() below stores a new dialog in the same pointer.
    delete dialog;

    selection = QStringLiteral("   ");
    // Opened without a question number, which also calls for the general description checked
    // below.
    open(std::nullopt);
    time.advance(50ms);
    EXPECT_TRUE(dialog->message().isEmpty());
    EXPECT_EQ(dialog->findChild<QLabel *>("report.description")->text(),
              QStringLiteral("Tell us what looks wrong with this question."));
    savePicture(area, QStringLiteral("report-dialog-empty"));
}

TEST_F(ReportDialogTest, DetailsStopAt2000Characters) {
    open();
    details()->setPlainText(QString(1990, QLatin1Char('a')));
    details()->moveCursor(QTextCursor::End);
    // 1990 + 30 would make 2020, so 20 characters are cut from the end of the insertion and its
    // first 10 stay. The insertion is neither refused as a whole nor allowed to push out earlier
    // text.
    details()->insertPlainText(QString(30, QLatin1Char('b')));
    EXPECT_EQ(dialog->message().size(), 2000);
    EXPECT_TRUE(dialog->message().endsWith(QString(10, QLatin1Char('b'))));
}

TEST_F(ReportDialogTest, TheDescriptionNamesTheQuestion) {
    // A number other than the default of 2, so the text must come from the argument.
    open(4);
    EXPECT_EQ(dialog->findChild<QLabel *>("report.description")->text(),
              QString::fromUtf8("Question 4 \u2014 tell us what looks wrong."));
}

} // namespace
} // namespace quorlan::sitting
