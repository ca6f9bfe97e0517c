// The header, footer, navigator and check-your-work page over a real engine
// on fake time, wired as the runner screen wires them: clicks and keys move
// the engine, the cooldown holds the buttons, the timer warns.
#include "app_look.h"
#include "exam/runner/check_your_work.h"
#include "exam/runner/exam_header.h"
#include "exam/runner/exam_header_tool_button.h"
#include "exam/runner/question_navigator.h"
#include "exam/runner/runner_footer.h"
#include "exam/runner/runner_footer_button.h"
#include "exam/runner/runner_icons_painter.h"
#include "exam/runner/runner_tools.h"
#include "exam_engine_fixture.h"
#include "test_output.h"

#include <QTest>
#include <QVBoxLayout>

namespace quorlan::sitting {
namespace {

using namespace std::chrono_literals;
using qn::test::await;
using test::ExamEngineTest;

// Twelve questions, 6 minutes on the clock.
class SittingPartsTest : public ExamEngineTest {
protected:
    // The label check for "Question 2 of 12" depends on this value, and the last valid index is
    // 11.
    static constexpr int kCount = 12;

    // The order follows the runner's start: attempt, then the module's content, then the running
    // phase with its clock, then the ticker. Waiting for the engine's writes at the end lets each
    // test begin with no setup write pending.
    void SetUp() override {
        test::useAppLook();
        std::vector<Question> questions;
        // Ids run from 200 to 211 while the shown numbers run from 1 to 12, so index 3 is id 203
        // and question 4.
        for (int index = 0; index < kCount; ++index)
            questions.push_back(choiceQuestion(200 + index, index + 1, {"A", "B", "C", "D"}));
        TestInfo info;
        info.id = 3;
        info.subject = "MATH";
        info.tools.calculator = CalculatorMode::graphing;
        info.tools.referenceSheet = true;
        // Two modules are adopted and the first is begun. The check-your-work page therefore sees
        // a module that is not the last, which decides the label of its submit button.
        engine->adoptAttempt(kAttempt, {kModule, kModule + 1}, info);
        ModuleContent content;
        content.id = kModule;
        content.order = 1;
        content.questionCount = kCount;
        content.questions = std::move(questions);
        engine->putModuleContent(std::move(content));
        // Six minutes lies above the five-minute warning limit, so the timer test can watch the
        // warning appear.
        engine->beginModule(kModule, ExamPhase::running, 6min);
        engine->startTicker();
        await(engine->writesSettled());
    }

    // Must stay in step with the ids that SetUp gives the questions, or answers and flags would
    // land on no known question.
    static std::int64_t questionId(int index) { return 200 + index; }

    // What the runner hands each part, read fresh from the engine and tools.
    ExamFooter::Inputs footerInputs() {
        // The count is made signed to compare with the index. An empty list would give a last
        // index of -1, so the last-question test below also asks for a count above zero.
        const auto count = static_cast<std::int64_t>(engine->questions().size());
        const auto index = engine->currentIndex();
        // The plain values are a snapshot taken at this call, while the callbacks reach the engine
        // and tools when clicked. A footer therefore needs fresh inputs after a move, which
        // follow() supplies. Back and Next pass through tools.navigate, which starts the cooldown;
        // Submit goes straight to the engine.
        return {.studentName = QString::fromStdString(engine->studentName()),
                .positionLabel = ExamFooter::positionLabel(index, count),
                .onPosition =
                    [this] {
                        // The More menu is closed first so that it does not stay open together
                        // with the navigator.
                        tools.closeMore();
                        tools.toggleNavigator();
                    },
                .canGoBack = index > 0,
                .onBack = [this] { tools.navigate([this] { engine->back(); }); },
                .onLastQuestion = count > 0 && index == count - 1,
                .onNext = [this] { tools.navigate([this] { engine->next(); }); },
                .onSubmit = [this] { engine->openReview(); },
                .submitting = engine->phase() == ExamPhase::submitting,
                .coolingDown = tools.navigationCooling()};
    }

    // The cell callback reads the engine when asked, but the title and count are copied here. The
    // cell and review callbacks move the engine without touching the tools, so hiding the
    // navigator rests on the widget calling onClose as well.
    QuestionNavigator::Inputs navigatorInputs() {
        return {.title = QString::fromStdString(engine->title()),
                .questionCount = static_cast<int>(engine->questions().size()),
                .cellState = [this](int index) { return cellStateFor(*engine, index); },
                .onCell = [this](int index) { engine->goTo(index); },
                .onReview = [this] { engine->openReview(); },
                .onClose = [this] { tools.closeNavigator(); }};
    }

    // Going back means going to the index the engine still holds, which leaves the review and
    // resumes the same question. Submitting does nothing here, as these tests stop at the page
    // itself.
    CheckYourWorkPage::Inputs reviewInputs() {
        return {.title = QString::fromStdString(engine->title()),
                .questionCount = static_cast<int>(engine->questions().size()),
                .cellState = [this](int index) { return cellStateFor(*engine, index); },
                .onCell = [this](int index) { engine->goTo(index); },
                .onBack = [this] { engine->goTo(engine->currentIndex()); },
                .onSubmit = [] {},
                .lastModule = engine->moduleNumber() >= engine->moduleCount(),
                .studentName = QString::fromStdString(engine->studentName()),
                .midterm = engine->kind() != ExamKind::pastpaper};
    }

    // The timer gets the address of the engine's remaining time, not a copy, so the engine must
    // outlive the header. The open and hidden flags are copies, and the battery reading is fixed
    // to keep the picture stable.
    ExamHeader::Inputs headerInputs() {
        const bool practice = engine->kind() == ExamKind::pastpaper;
        return {.title = QString::fromStdString(engine->title()),
                .directionsOpen = tools.directionsOpen(),
                .onDirections = [this] { tools.toggleDirections(); },
                .timer = {.remaining = &engine->remainingTime(),
                          .hidden = tools.timerHidden(),
                          .onToggleHidden = [this] { tools.toggleTimerHidden(); },
                          .practice = practice,
                          .paused = engine->isPaused(),
                          .online = engine->isOnline(),
                          .onPause = [] {}},
                .showCalculator = engine->hasCalculator(),
                .calculatorOpen = tools.calculatorOpen(),
                .onCalculator = [this] { tools.toggleCalculator(); },
                .showReference =
                    engine->hasReferenceSheet() && engine->testInfoOrDefault().isMath(),
                .referenceOpen = tools.referenceOpen(),
                .onReference = [this] { tools.toggleReference(); },
                .highlighterOn = engine->highlighterOn(),
                .onHighlighter = [this] { engine->toggleHighlighter(); },
                .battery = BatteryStatus{.percent = 67, .charging = false, .hasBattery = true}};
    }

    // Rebuilds the footer on every change of the engine or the tools, as
    // the runner does.
    void follow(ExamFooter &footer) {
        // The footer is the context object of both connections, so they end when a test's local
        // footer is destroyed, before the fixture's engine and tools. Both signals are needed: the
        // engine reports a new index or phase, the tools report the start and end of the cooldown.
        const auto rebuild = [this, &footer] { footer.setInputs(footerInputs()); };
        QObject::connect(engine.get(), &ExamSession::changed, &footer, rebuild);
        QObject::connect(&tools, &RunnerTools::changed, &footer, rebuild);
    }

    // Searches the whole subtree by object name. The result is null when the name or type does not
    // match, and the tests use it directly, so a renamed key must be changed here too.
    static IndigoButton *button(const QWidget &parent, const char *key) {
        return parent.findChild<IndigoButton *>(QString::fromLatin1(key));
    }

    // Shares the fixture's fake time with the engine, so one advance moves both the cooldown and
    // the exam clock. As a member of the derived class it is destroyed before that time source.
    RunnerTools tools{time};
};

// The index goes 0, 1, stays at 1 for the ignored click, then 2 by Space and back to 1 by Enter.
TEST_F(SittingPartsTest, FooterMovesTheEngineOncePerCooldown) {
    ExamFooter footer(footerInputs());
    follow(footer);
    footer.resize(1280, footer.sizeHint().height());
    footer.show();
    // At index 0 there is nothing to go back to, so Back is off even without a cooldown.
    EXPECT_FALSE(button(footer, "footer.back")->isTappable());

    QTest::mouseClick(button(footer, "footer.next"), Qt::LeftButton);
    EXPECT_EQ(engine->currentIndex(), 1);
    // Right after the move both buttons rest and ignore taps.
    EXPECT_FALSE(button(footer, "footer.next")->isTappable());
    // Index 1 would allow going back, so the cooldown alone explains why Back is off here.
    EXPECT_FALSE(button(footer, "footer.back")->isTappable());
    QTest::mouseClick(button(footer, "footer.next"), Qt::LeftButton);
    EXPECT_EQ(engine->currentIndex(), 1);
    // Stopping one millisecond short and then adding it pins the cooldown to 500 ms exactly.
    time.advance(499ms);
    EXPECT_TRUE(tools.navigationCooling());
    time.advance(1ms);
    // No inputs are set by hand here: the tools must signal the end of the cooldown for follow()
    // to rebuild the footer.
    EXPECT_TRUE(button(footer, "footer.next")->isTappable());

    // By keys: Space on Next, Enter on Back.
    auto *next = button(footer, "footer.next");
    next->setFocus(Qt::TabFocusReason);
    QTest::keyClick(next, Qt::Key_Space);
    EXPECT_EQ(engine->currentIndex(), 2);
    // Back and Next share one cooldown, so the move by Space has to run out before Enter on Back
    // can work.
    time.advance(500ms);
    auto *back = button(footer, "footer.back");
    back->setFocus(Qt::TabFocusReason);
    QTest::keyClick(back, Qt::Key_Return);
    EXPECT_EQ(engine->currentIndex(), 1);
    time.advance(500ms);

    // The engine counts from 0 and the label from 1, so index 1 reads as question 2.
    EXPECT_EQ(footer.findChild<RunnerPressable *>(QStringLiteral("footer.navigator"))->label(),
              QStringLiteral("Question 2 of 12"));
}

TEST_F(SittingPartsTest, SubmitOnTheLastQuestionOpensTheReview) {
    // Calling the engine directly bypasses tools.navigate, so no cooldown is running when Submit
    // is clicked.
    engine->goTo(kCount - 1);
    ExamFooter footer(footerInputs());
    follow(footer);
    footer.show();
    // Next gives way to Submit at index 11. The check is relative to the footer, so it does not
    // depend on the window really being on screen.
    EXPECT_FALSE(button(footer, "footer.next")->isVisibleTo(&footer));
    QTest::mouseClick(button(footer, "footer.submit"), Qt::LeftButton);
    EXPECT_EQ(engine->phase(), ExamPhase::review);
    // The counter shows that one click opened the review once, which the phase alone could not
    // tell.
    EXPECT_EQ(engine->reviewsOpened, 1);
}

TEST_F(SittingPartsTest, NavigatorJumpsAndOpensTheReview) {
    engine->setAnswer(questionId(0), "B");
    engine->setAnswer(questionId(3), "A");
    // Question 4 is answered, flagged and, after the jump, current, so its one label has to join
    // three states.
    engine->toggleFlag(questionId(3));
    engine->goTo(3);
    ExamFooter footer(footerInputs());
    follow(footer);
    footer.show();
    // This click sets the open flag in the tools. No navigator appears by itself, because the test
    // builds one below.
    QTest::mouseClick(footer.findChild<QWidget *>(QStringLiteral("footer.navigator")),
                      Qt::LeftButton);
    ASSERT_TRUE(tools.navigatorOpen());

    QuestionNavigator navigator(navigatorInputs());
    navigator.resize(1000, 700);
    navigator.show();
    EXPECT_EQ(navigator.grid()->cell(3)->label(),
              QStringLiteral("Question 4, answered, marked for review, current"));
    EXPECT_EQ(navigator.grid()->cell(1)->label(), QStringLiteral("Question 2, unanswered"));
    // Cell 8 is question 9. The jump must both move the engine and clear the open flag.
    QTest::mouseClick(navigator.grid()->cell(8), Qt::LeftButton);
    EXPECT_EQ(engine->currentIndex(), 8);
    EXPECT_FALSE(tools.navigatorOpen());

    // The jump closed the navigator, so it is opened again; otherwise the check that Review closes
    // it would pass without proving anything.
    tools.toggleNavigator();
    navigator.setInputs(navigatorInputs());
    QTest::mouseClick(navigator.findChild<QWidget *>(QStringLiteral("navigator.review")),
                      Qt::LeftButton);
    EXPECT_FALSE(tools.navigatorOpen());
    EXPECT_EQ(engine->phase(), ExamPhase::review);
}

TEST_F(SittingPartsTest, CheckYourWorkReturnsToACellOrToWhereTheStudentWas) {
    engine->goTo(6);
    engine->openReview();
    ASSERT_EQ(engine->phase(), ExamPhase::review);
    CheckYourWorkPage page(reviewInputs());
    page.resize(1280, 800);
    page.show();
    // The first of two modules leads on to another one, so the button says Next.
    EXPECT_EQ(button(page, "review.submit")->label(), QStringLiteral("Next"));
    // The engine still holds index 6, but during the review no question is on screen and the cell
    // must not be marked current.
    EXPECT_FALSE(page.grid()->cell(6)->cellState().current);
    QTest::mouseClick(button(page, "review.back"), Qt::LeftButton);
    EXPECT_EQ(engine->phase(), ExamPhase::running);
    EXPECT_EQ(engine->currentIndex(), 6);

    engine->openReview();
    // Nothing follows the engine for this page, so it is given new inputs by hand after the review
    // is reopened.
    page.setInputs(reviewInputs());
    auto *fifth = page.grid()->cell(4);
    fifth->setFocus(Qt::TabFocusReason);
    // Picks a cell other than the remembered index 6, so ending at 4 proves that the key chose the
    // cell.
    QTest::keyClick(fifth, Qt::Key_Return);
    EXPECT_EQ(engine->phase(), ExamPhase::running);
    EXPECT_EQ(engine->currentIndex(), 4);
}

TEST_F(SittingPartsTest, TimerWarnsInTheLastFiveMinutesOfTheEngineClock) {
    ExamHeader header(headerInputs(), nullptr);
    header.resize(1280, header.sizeHint().height());
    header.show();
    // The pointer is fetched once and read again after the clock moves, so the timer has to show
    // and hide this same widget.
    auto *warning = header.findChild<QWidget *>(QStringLiteral("timer.warning"));
    EXPECT_FALSE(warning->isVisibleTo(&header));
    EXPECT_EQ(header.timer()->remaining(), 6min);
    // 6:00 less 61 seconds is 4:59, just inside the last five minutes. The header gets no new
    // inputs, so the change has to arrive through the pointer to the remaining time.
    time.advance(61s);
    EXPECT_EQ(header.timer()->remaining(), 4min + 59s);
    EXPECT_TRUE(warning->isVisibleTo(&header));
    // Both tools show because SetUp asks for a graphing calculator and a reference sheet, and the
    // subject is MATH.
    EXPECT_TRUE(
        header.findChild<QWidget *>(QStringLiteral("header.calculator"))->isVisibleTo(&header));
    EXPECT_TRUE(
        header.findChild<QWidget *>(QStringLiteral("header.reference"))->isVisibleTo(&header));
    QTest::mouseClick(header.findChild<QWidget *>(QStringLiteral("header.highlighter")),
                      Qt::LeftButton);
    EXPECT_TRUE(engine->highlighterOn());
}

// Looks are not compared here: the test passes when both pictures are drawn and saved, and the
// pictures are for viewing.
TEST_F(SittingPartsTest, DrawsTheRunnerFrameOverTheEngine) {
    engine->setAnswer(questionId(0), "B");
    engine->setAnswer(questionId(1), "C");
    engine->setAnswer(questionId(2), "A");
    // The flags give the grid a mix: questions 1 and 2 answered, question 3 answered, flagged and
    // current, question 8 flagged without an answer.
    engine->toggleFlag(questionId(2));
    engine->toggleFlag(questionId(7));
    engine->goTo(2);
    // Leaves 4:30 on the clock, so the picture includes the timer's warning.
    time.advance(90s);

    // Lives on the stack and becomes the parent of the widgets made with new below, which are
    // deleted with it.
    QWidget screen;
    screen.setAutoFillBackground(true);
    screen.setPalette(QPalette(QColor(0xF8, 0xFA, 0xFC)));
    auto *column = new QVBoxLayout(&screen);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *more =
        new ToolButton(QStringLiteral("more"), QStringLiteral("More"),
                       [](QPainter &painter, const QRectF &box, QRgb colour) {
                           LucidePainter(lucide::kEllipsisVertical, colour).paint(painter, box);
                       });
    column->addWidget(new ExamHeader(headerInputs(), more));
    // Takes up the free height, which keeps the header at the top and the footer at the bottom.
    column->addStretch();
    column->addWidget(new ExamFooter(footerInputs()));
    screen.resize(1280, 760);
    // A child of the screen but not of its layout, so it can lie over the other parts. Being
    // created last puts it on top of them, and its geometry has to be set by hand.
    auto *navigator = new QuestionNavigator(navigatorInputs(), &screen);
    screen.show();
    navigator->setGeometry(0, 0, 1280, 760);
    EXPECT_TRUE(
        screen.grab().save(qn::test::testOutputPath(QStringLiteral("runner-frame-navigator.png"))));

    engine->openReview();
    CheckYourWorkPage page(reviewInputs());
    page.resize(1280, 760);
    // The page was not shown; grabbing a hidden widget still lays it out and draws it.
    EXPECT_TRUE(
        page.grab().save(qn::test::testOutputPath(QStringLiteral("runner-check-your-work.png"))));
}

} // namespace
} // namespace quorlan::sitting
