// The runner with its tool overlays over a scripted session and fake
// islands, on fake time: the tools open and close from the header, the more
// menu, keys and Escape in its order; a selection in the page opens the
// annotation toolbar, whose choices go back to the page and into the notes;
// the report dialog asks the page for the selected text; the calculator's
// island and the width the page keeps free for it.
#include "app_look.h"
#include "event_loop.h"
#include "exam/runner/more_menu_button.h"
#include "exam/runner/more_menu_panel.h"
#include "exam/runner/more_menu_row.h"
#include "exam/runner/question_navigator.h"
#include "exam/runner/runner_annotation_flow.h"
#include "exam/runner/runner_screen.h"
#include "exam/runner/runner_tools.h"
#include "exam/tools/annotation_toolbar.h"
#include "exam/tools/desmos_controller.h"
#include "exam/tools/directions_overlay.h"
#include "exam/tools/report_dialog.h"
#include "exam/tools/tool_overlays.h"
#include "fake_time.h"
#include "island/fake_island_host.h"
#include "runner_session_double.h"
#include "test_output.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace quorlan::sitting {
namespace {

using namespace std::chrono_literals;
using island::FakeIslandHost;
using island::IslandKind;

// One "annot.apply" the runner asked the page for.
struct Applied {
    std::string op;
    // A choice made on a fresh selection is expected with this id and without an annotation id.
    std::optional<std::string> selectionId;
    std::optional<std::string> annotationId;
    // A highlight carries only a colour, an underline only a style, and a removal neither.
    std::optional<HighlightColor> colour;
    std::optional<UnderlineStyle> underline;

    // Comparing whole records also catches a field that was filled when it should have stayed
    // empty.
    bool operator==(const Applied &) const = default;
};

// The island link as the runner sees it: the test speaks for the page and
// reads what the runner asked of it.
class PageLink final : public RunnerIslandLink {
public:
    // The hooks belong to the link, but the list and the selection stay with the fixture. A test
    // can therefore set the selection after the runner is made, and the records outlive the link.
    PageLink(RunnerIslandHooks hooks, std::vector<Applied> &applied, IslandSelection &selection)
        : hooks_(std::move(hooks))
        , applied_(applied)
        , selection_(selection) {}

    void releaseFocus() override {}
    void applyAnnotation(std::string_view op, std::optional<std::string> selectionId,
                         std::optional<std::string> annotationId,
                         std::optional<HighlightColor> colour,
                         std::optional<UnderlineStyle> underline) override {
        // The operation arrives as a view, so it is copied into a string that can be kept after
        // the call.
        applied_.push_back(
            {std::string(op), std::move(selectionId), std::move(annotationId), colour, underline});
    }
    // Answers without waiting, with a copy of what the fixture holds at that moment.
    QCoro::Task<IslandSelection> requestSelection() override { co_return selection_; }

    // Tests call these hooks to act as the page, for example to report a selection or an
    // annotation click.
    const RunnerIslandHooks &hooks() const { return hooks_; }

private:
    RunnerIslandHooks hooks_;
    std::vector<Applied> &applied_;
    IslandSelection &selection_;
};

void savePicture(QWidget &screen, const char *name) {
    // Pending layout and paint events run first, so the picture shows the settled screen.
    QCoreApplication::processEvents();
    const QPixmap picture = screen.grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(qn::test::testOutputPath(QString::fromLatin1(name) + ".png")));
}

// The id is "sel-1" whatever the question, so later choices can be matched to it. The rectangle is
// in page coordinates: its centre is x 460, its top 200 and its bottom 220, the numbers the
// toolbar's anchor is checked against.
island::SelectionMessage selectionOf(std::int64_t qid, const std::string &text) {
    return island::SelectionMessage("sel-1", qid, "passage", 3, 9, text,
                                    island::IslandRect(400, 200, 120, 20));
}

class ToolOverlaysTest : public ::testing::Test {
protected:
    // Prepares the session only. The runner is made separately by each test, so it starts with the
    // phase, questions and tools already in place.
    void SetUp() override {
        test::useAppLook();
        session.phaseValue = ExamPhase::running;
        session.giveQuestions(4);
        session.setRemaining(20min);
        TestInfo info;
        info.subject = "MATH";
        info.title = "Practice Test 3";
        info.tools.calculator = CalculatorMode::graphing;
        info.tools.referenceSheet = true;
        session.info = info;
    }

    void TearDown() override {
        // The runner goes first, while the session, host and clock it was built on are still
        // alive. From here on the link pointer is no longer valid.
        runner.reset();
        // The calculator island's open and dispose wait for turns of the
        // scheduler.
        advance(1s);
        session.dispose();
    }

    void makeRunner() {
        runner = std::make_unique<ExamRunnerScreen>(
            session, host, time,
            ExamRunnerScreen::Options{
                .makeLink =
                    [this](RunnerIslandHooks hooks) {
                        auto made =
                            std::make_unique<PageLink>(std::move(hooks), applied, selection);
                        // The runner takes ownership of the link, so the plain pointer is kept
                        // before it is handed over. It can be used only while the runner lives.
                        link = made.get();
                        return made;
                    },
                .makeOverlays = makeToolOverlays,
                .islandHostFactory =
                    [this](IslandKind kind) -> std::unique_ptr<island::IslandHost> {
                    // Each request for a calculator host is counted, so a count still at 1 after
                    // reopening shows that the island was reused.
                    ++calculatorHosts;
                    return std::make_unique<FakeIslandHost>(kind, time);
                },
                .log = [this](const QString &category,
                              const QString &line) { logs.push_back(category + ": " + line); }});
        runner->resize(1280, 800);
        runner->show();
        // Focus checks and key presses depend on the runner being the active window.
        QApplication::setActiveWindow(runner.get());
        advance(0ms);
    }

    // The clock moves before the events are drained, so work that falls due in this step also gets
    // its queued Qt events handled. A step of 0ms runs what is already due.
    void advance(std::chrono::milliseconds by) {
        time.advance(by);
        qn::test::drainEvents();
    }

    // Gives null while the slot has no overlay, which is how the tests tell that one has closed.
    QWidget *overlay(RunnerOverlaySlot slot) const { return runner->overlays()->overlay(slot); }

    template <typename T = QWidget> T *find(const char *name) const {
        return runner->findChild<T *>(QString::fromLatin1(name));
    }

    // Draining after the click lets overlays that open or close through queued events settle
    // before the caller looks. A null widget ends only this helper, and the test goes on.
    void click(QWidget *widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        qn::test::drainEvents();
    }

    // Escape goes to whatever holds the focus, as a real key would, and to the runner when nothing
    // does. The focus is looked up on each call because closing an overlay can move it.
    void escape() {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                    : static_cast<QWidget *>(runner.get()),
                        Qt::Key_Escape);
        qn::test::drainEvents();
    }

    // Declared before the host, which takes the clock in its initialiser; members are destroyed in
    // reverse, so the clock also outlives it.
    test::FakeTime time;
    test::RunnerSessionDouble session;
    FakeIslandHost host{IslandKind::content, time};
    std::unique_ptr<ExamRunnerScreen> runner;
    PageLink *link = nullptr;
    std::vector<Applied> applied;
    IslandSelection selection;
    int calculatorHosts = 0;
    QStringList logs;
};

TEST_F(ToolOverlaysTest, HeaderButtonsOpenThePanelsAndEscapeClosesOnlyTheTransientOnes) {
    makeRunner();
    // The directions hang from the header, measured when they open.
    click(find("header.directions"));
    auto *directions = qobject_cast<DirectionsOverlay *>(overlay(RunnerOverlaySlot::directions));
    ASSERT_NE(directions, nullptr);
    EXPECT_TRUE(directions->isVisible());
    auto *chrome = find("runner.topChrome");
    // The expected top is the lower edge of the header, found by mapping the point at its full
    // height into the runner's coordinates.
    EXPECT_EQ(runner->directionsTop(),
              chrome->mapTo(runner.get(), QPoint(0, chrome->height())).y());
    savePicture(*runner, "overlays_directions");
    click(find("header.directions"));
    EXPECT_EQ(overlay(RunnerOverlaySlot::directions), nullptr);

    // The calculator is made once, on its first opening; the reference and
    // notes panels sit beside it.
    click(find("header.calculator"));
    ASSERT_NE(overlay(RunnerOverlaySlot::calculator), nullptr);
    EXPECT_EQ(calculatorHosts, 1);
    // Opening the island takes time on the fake clock, so it must move before the calculator can
    // be ready.
    advance(1s);
    // A press on the calculator's page hands it the keyboard; the page's
    // Escape gives it back to the runner.
    QWidget *calculatorPage = runner->overlays()->calculatorIsland();
    ASSERT_NE(calculatorPage, nullptr);
    EXPECT_TRUE(runner->overlays()->calculatorReady());
    click(calculatorPage);
    EXPECT_TRUE(runner->calculatorFocused());
    EXPECT_FALSE(runner->contentFocused());
    runner->onCalculatorKey("Escape");
    EXPECT_FALSE(runner->calculatorFocused());
    EXPECT_TRUE(runner->hasFocus());
    click(find("header.reference"));
    ASSERT_NE(overlay(RunnerOverlaySlot::reference), nullptr);
    runner->tools().toggleNotes();
    qn::test::drainEvents();
    ASSERT_NE(overlay(RunnerOverlaySlot::notes), nullptr);
    savePicture(*runner, "overlays_panels");

    // Escape closes toolbar, more menu, help, navigator and directions in
    // that order, and never the panels.
    link->hooks().onSelection(selectionOf(100, "slope"));
    // All five transient parts are opened together, in an order unlike the closing one, so the
    // order of closing cannot simply follow the order of opening.
    runner->tools().toggleDirections();
    runner->tools().toggleNavigator();
    runner->tools().toggleHelp();
    runner->tools().toggleMore();
    qn::test::drainEvents();
    ASSERT_NE(overlay(RunnerOverlaySlot::help), nullptr);
    ASSERT_NE(overlay(RunnerOverlaySlot::toolbar), nullptr);
    // The checks are listed in the expected closing order and read the tools afresh on each call.
    const std::vector<std::function<bool()>> stillOpen = {
        [this] { return runner->tools().toolbar().has_value(); },
        [this] { return runner->tools().moreOpen(); },
        [this] { return runner->tools().helpOpen(); },
        [this] { return runner->tools().navigatorOpen(); },
        [this] { return runner->tools().directionsOpen(); },
    };
    // After each Escape, exactly the entries up to this index are closed. With closed at 1, the
    // second press, the toolbar and the more menu are gone while help, navigator and directions at
    // 2, 3 and 4 remain.
    for (std::size_t closed = 0; closed < stillOpen.size(); ++closed) {
        SCOPED_TRACE(closed);
        escape();
        for (std::size_t i = 0; i < stillOpen.size(); ++i)
            EXPECT_EQ(stillOpen[i](), i > closed) << i;
    }
    // One more Escape, with nothing transient left, must not fall through to the panels.
    escape();
    EXPECT_TRUE(runner->tools().calculatorOpen());
    EXPECT_TRUE(runner->tools().referenceOpen());
    EXPECT_TRUE(runner->tools().notesOpen());
    // The widgets are checked as well as the state, since an overlay could linger after its flag
    // is cleared.
    EXPECT_EQ(overlay(RunnerOverlaySlot::help), nullptr);
    EXPECT_EQ(overlay(RunnerOverlaySlot::toolbar), nullptr);

    // Closing and opening the calculator again keeps its one island.
    click(find("header.calculator"));
    // The slot empties on closing although the island behind it is kept for the next opening.
    EXPECT_EQ(overlay(RunnerOverlaySlot::calculator), nullptr);
    click(find("header.calculator"));
    EXPECT_NE(overlay(RunnerOverlaySlot::calculator), nullptr);
    EXPECT_EQ(calculatorHosts, 1);
}

TEST_F(ToolOverlaysTest, TheHelpOpensByItsKeyAndOnlyItsKeyWorksWhileItShows) {
    makeRunner();
    // The key is sent without Shift, so the shortcut has to go by the key itself.
    QTest::keyClick(runner.get(), Qt::Key_Question, Qt::NoModifier);
    qn::test::drainEvents();
    ASSERT_NE(overlay(RunnerOverlaySlot::help), nullptr);
    // False means that the shortcut was refused, here because the help is showing.
    EXPECT_FALSE(runner->runShortcut(RunnerShortcut::navigator));
    savePicture(*runner, "overlays_help");
    escape();
    EXPECT_EQ(overlay(RunnerOverlaySlot::help), nullptr);
    // The focus must return to the runner, so that its keys work again once the help is gone.
    EXPECT_TRUE(runner->hasFocus());
}

TEST_F(ToolOverlaysTest, ASelectionHighlightsAndItsToolbarSendsChoicesToThePageAndTheNotes) {
    makeRunner();
    // Outside the running phase, or for another question, nothing happens.
    link->hooks().onSelection(selectionOf(101, "other"));
    EXPECT_TRUE(applied.empty());
    EXPECT_FALSE(runner->tools().toolbar());

    // The padding around the text is there for the note further down, which must quote it trimmed.
    link->hooks().onSelection(selectionOf(100, "  rate of change \n"));
    qn::test::drainEvents();
    // The highlight is sent as soon as the selection arrives, in yellow, before anything is chosen
    // on the toolbar.
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0],
              (Applied{"highlight", "sel-1", std::nullopt, HighlightColor::yellow, {}}));
    auto *toolbar = qobject_cast<AnnotationToolbar *>(overlay(RunnerOverlaySlot::toolbar));
    ASSERT_NE(toolbar, nullptr);
    // The page reports its rectangle relative to itself, so the island's position in the runner is
    // added. The anchor's x is the middle of the selection: 400 + 120 / 2 = 460.
    const QPointF origin = QPointF(find("runner.island")->mapTo(runner.get(), QPoint(0, 0)));
    EXPECT_EQ(toolbar->anchor(),
              (ToolbarAnchor{origin.x() + 460, origin.y() + 200, origin.y() + 220}));
    EXPECT_EQ(toolbar->colour(), HighlightColor::yellow);
    savePicture(*runner, "overlays_toolbar");

    RunnerAnnotationFlow &flow = runner->annotations();
    // Both choices go out as new requests for the same selection, and the toolbar already on
    // screen takes on their values.
    flow.colour(HighlightColor::blue);
    flow.underline(UnderlineStyle::dashed);
    qn::test::drainEvents();
    EXPECT_EQ(applied.at(1),
              (Applied{"highlight", "sel-1", std::nullopt, HighlightColor::blue, {}}));
    EXPECT_EQ(applied.at(2),
              (Applied{"underline", "sel-1", std::nullopt, std::nullopt, UnderlineStyle::dashed}));
    EXPECT_EQ(toolbar->colour(), HighlightColor::blue);
    EXPECT_EQ(toolbar->underline(), UnderlineStyle::dashed);

    // Notes: the trimmed text quoted on a line of its own; the toolbar stays.
    session.notes = "Check this";
    flow.note();
    qn::test::drainEvents();
    EXPECT_EQ(session.notes, "Check this\n> \"rate of change\"\n");
    EXPECT_TRUE(runner->tools().notesOpen());
    EXPECT_NE(overlay(RunnerOverlaySlot::notes), nullptr);
    EXPECT_TRUE(runner->tools().toolbar());

    // Removing sends the request and also dismisses the toolbar, unlike a note, which leaves it
    // open.
    flow.remove();
    qn::test::drainEvents();
    EXPECT_EQ(applied.at(3), (Applied{"remove", "sel-1", std::nullopt, {}, {}}));
    EXPECT_FALSE(runner->tools().toolbar());
    EXPECT_EQ(overlay(RunnerOverlaySlot::toolbar), nullptr);

    // The next selection takes the last colour; a click on an annotation
    // opens on its own style and its note only opens the notes.
    link->hooks().onSelection(selectionOf(100, "x"));
    EXPECT_EQ(applied.at(4).colour, HighlightColor::blue);
    // The style comes as words, "pink" and "dotted", and must show in the toolbar's state as the
    // matching colour and underline, in place of the blue used last.
    link->hooks().onAnnotationClick(island::AnnotClickMessage(
        "a-7", 100, "question", island::IslandRect(10, 10, 20, 10),
        island::IslandAnnotationStyle(std::string("pink"), std::string("dotted"))));
    ASSERT_TRUE(runner->tools().toolbar());
    EXPECT_EQ(runner->tools().toolbar()->annotationId, "a-7");
    EXPECT_EQ(runner->tools().toolbar()->colour, HighlightColor::pink);
    EXPECT_EQ(runner->tools().toolbar()->underline, UnderlineStyle::dotted);
    // The click message brought no text to quote, so the notes must come out exactly as they were.
    const std::string notes = session.notes;
    flow.note();
    EXPECT_EQ(session.notes, notes);

    // Another question hides the toolbar without dismissing it.
    session.questionList[0].id = 500;
    emit session.changed();
    qn::test::drainEvents();
    EXPECT_TRUE(runner->tools().toolbar());
    EXPECT_EQ(overlay(RunnerOverlaySlot::toolbar), nullptr);
    session.questionList[0].id = 100;
    emit session.changed();
    qn::test::drainEvents();
    EXPECT_NE(overlay(RunnerOverlaySlot::toolbar), nullptr);

    // A press outside the page and the toolbar dismisses it.
    QTest::mouseClick(find("footer.navigator"), Qt::LeftButton);
    qn::test::drainEvents();
    EXPECT_FALSE(runner->tools().toolbar());
}

TEST_F(ToolOverlaysTest, TheReportOpensFromTheMoreMenuWithThePagesSelection) {
    makeRunner();
    // This text differs from the "slope" in the selection message, so finding it in the report
    // shows that the page was asked and the earlier message was not reused.
    selection = IslandSelection{.qid = 100, .text = "the slope is 3"};
    link->hooks().onSelection(selectionOf(100, "slope"));
    click(runner->moreButton());
    ASSERT_NE(runner->moreMenu(), nullptr);
    // The row is found by its id, so the order of the menu can change without breaking the test.
    MoreMenuRow *report = nullptr;
    for (MoreMenuRow *row : runner->moreMenu()->rows())
        if (row->item().id == QStringLiteral("report"))
            report = row;
    ASSERT_NE(report, nullptr);
    click(report);
    // The dialog waits for the page's answer, so pending work is run before looking for it.
    advance(0ms);
    auto *dialog = qobject_cast<ReportDialog *>(overlay(RunnerOverlaySlot::report));
    ASSERT_NE(dialog, nullptr);
    // The name ends in the question's id, which ties the report to question 100.
    EXPECT_EQ(dialog->objectName(), QStringLiteral("report.100"));
    EXPECT_FALSE(runner->tools().toolbar()) << "the report dismisses the toolbar";
    EXPECT_FALSE(runner->runShortcut(RunnerShortcut::navigator));
    EXPECT_TRUE(dialog->message().contains(QStringLiteral("the slope is 3")));
    savePicture(*runner, "overlays_report");
    // Closing is asked of the dialog, and both the tools' state and the slot must follow.
    dialog->requestClose();
    qn::test::drainEvents();
    EXPECT_FALSE(runner->tools().reportOpen());
    EXPECT_EQ(overlay(RunnerOverlaySlot::report), nullptr);
}

TEST_F(ToolOverlaysTest, ThePageKeepsRoomForTheCalculatorOnlyWhileItsPanelCoversAChoice) {
    makeRunner();
    // The hook works out its answer on each call, so a change to the tools or the question shows
    // in the next check without draining events.
    const auto reserve = [this] { return link->hooks().calculatorReserve(); };
    EXPECT_EQ(reserve(), 0) << "closed";
    runner->tools().toggleCalculator();
    EXPECT_EQ(reserve(), 500);
    runner->tools().toggleCalculatorEnlarge();
    EXPECT_EQ(reserve(), 760);
    // The calculator is still open and enlarged here; the width drops to 0 only because there are
    // no choices to cover, and would be 760 again for a choice question.
    session.questionList[0].isMathInput = true;
    EXPECT_EQ(reserve(), 0) << "a typed answer";
    session.questionList[0].isMathInput = false;
    session.info->tools.calculator.reset();
    // Closing the calculator is a reaction to this signal, unlike the width, so the change must be
    // announced and the events drained first.
    emit session.changed();
    qn::test::drainEvents();
    EXPECT_FALSE(runner->tools().calculatorOpen()) << "a test without a calculator closes it";
    EXPECT_EQ(reserve(), 0);
}

} // namespace
} // namespace quorlan::sitting
