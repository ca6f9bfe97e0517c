// The More menu: its entries as the runner builds them, the zoom steps, the
// panel's rows, placement, taps and keys.
#include "app_look.h"
#include "exam/runner/more_menu_button.h"
#include "exam/runner/more_menu_items.h"
#include "exam/runner/more_menu_panel.h"
#include "exam/runner/more_menu_row.h"
#include "exam/runner/runner_tools.h"
#include "fake_time.h"
#include "runner_session_double.h"
#include "test_output.h"

#include <QHBoxLayout>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace quorlan::sitting {
namespace {

// The parts of a MoreMenuItem that can be compared. The action is left out, since two callables
// have no useful equality; other tests run them instead. The defaulted comparison lets whole menus
// be matched by length, order and content.
struct Entry {
    QString id;
    QString label;
    std::string_view glyph;
    bool active;

    bool operator==(const Entry &) const = default;
};

std::vector<Entry> entriesOf(const std::vector<MoreMenuItem> &items) {
    std::vector<Entry> entries;
    for (const MoreMenuItem &item : items)
        entries.push_back({item.id, item.label, item.glyph->name, item.active});
    return entries;
}

// One case: the state to set up, then the menu expected from it, in order. notesOpen is state of
// the tools, the rest of the session.
struct MenuRow {
    const char *label;
    ExamKind kind;
    int questions;
    bool paused;
    bool highlighter;
    bool notesOpen;
    std::vector<Entry> entries;
};

// Builds the items from a session double and real tools, and counts the two callbacks that belong
// to the runner. GoogleTest makes a new fixture for each test, so counts and flags start afresh.
class MoreMenuTest : public ::testing::Test {
protected:
    // A running exam with three questions: with none, the report entry is left out.
    MoreMenuTest() {
        session_.phaseValue = ExamPhase::running;
        session_.giveQuestions(3);
    }

    // Builds a new list at each call, so labels and active flags show the state at that moment:
    // change the state first, then call this. The callbacks capture the fixture and must not
    // outlive it.
    std::vector<MoreMenuItem> items() {
        return moreMenuItems(
            session_, tools_,
            {.openReport = [this] { ++reports_; }, .pauseOrResume = [this] { ++pauses_; }});
    }

    // Declared before tools_, which is constructed from it: members are built in this order and
    // destroyed in reverse.
    test::FakeTime time_;
    test::RunnerSessionDouble session_;
    RunnerTools tools_{time_};
    int reports_ = 0;
    int pauses_ = 0;
};

TEST_F(MoreMenuTest, EntriesFollowTheKindTheModuleAndTheState) {
    const Entry highlighterOff{"highlighter", "Highlighter: Off", "highlighter", false};
    const Entry notes{"notes", "Notes", "sticky-note", false};
    const Entry report{"report", "Report a problem", "flag", false};
    const Entry zoomIn{"zoomIn", "Zoom in", "zoom-in", false};
    const Entry zoomOut{"zoomOut", "Zoom out", "zoom-out", false};
    const Entry pause{"pause", "Pause", "pause", false};
    const Entry help{"help", "Keyboard shortcuts", "keyboard", false};
    const std::vector<MenuRow> rows = {
        {"practice test",
         ExamKind::pastpaper,
         3,
         false,
         false,
         false,
         {highlighterOff, notes, report, zoomIn, zoomOut, pause, help}},
        {"midterm: no pause",
         ExamKind::midterm,
         3,
         false,
         false,
         false,
         {highlighterOff, notes, report, zoomIn, zoomOut, help}},
        {"no content yet: no report",
         ExamKind::pastpaper,
         0,
         false,
         false,
         false,
         {highlighterOff, notes, zoomIn, zoomOut, pause, help}},
        {"paused, highlighter on, notes open",
         ExamKind::pastpaper,
         3,
         true,
         true,
         true,
         {{"highlighter", "Highlighter: On", "highlighter", true},
          {"notes", "Notes", "sticky-note", true},
          report,
          zoomIn,
          zoomOut,
          {"pause", "Resume", "play", false},
          help}},
    };
    // One session and one set of tools serve all rows, so each row sets every value the table
    // varies, and nothing carries over from the row before.
    for (const MenuRow &row : rows) {
        SCOPED_TRACE(row.label);
        session_.kindValue = row.kind;
        session_.giveQuestions(row.questions);
        session_.paused = row.paused;
        session_.highlighter = row.highlighter;
        // Notes are flipped here, not set, so the toggle runs only on a difference. In this table
        // that is once, at the last row, from closed to open.
        if (tools_.notesOpen() != row.notesOpen)
            tools_.toggleNotes();
        EXPECT_EQ(entriesOf(items()), row.entries);
    }
}

TEST_F(MoreMenuTest, ActionsReachTheSessionTheToolsAndTheRunner) {
    for (MoreMenuItem &item : items())
        item.action();
    EXPECT_TRUE(session_.highlighter);
    EXPECT_TRUE(tools_.notesOpen());
    EXPECT_TRUE(tools_.helpOpen());
    EXPECT_EQ(reports_, 1);
    EXPECT_EQ(pauses_, 1);
    EXPECT_EQ(session_.zoomCalls, 2); // in, then out
    EXPECT_DOUBLE_EQ(session_.zoomValue, 1.0);
}

// A step is a tenth, held between 0.8 and 1.6. From 1.55 a step up would give 1.65 and is cut to
// 1.6; 0.7, below the range, comes up to 0.8.
TEST(MoreMenuZoomTest, StepsKeepTwoDecimalsAndTheRange) {
    const std::vector<std::tuple<double, int, double>> rows = {
        {1.0, 1, 1.1},  {1.1, 1, 1.2},  {1.6, 1, 1.6}, {0.8, -1, 0.8},
        {1.2, -1, 1.1}, {1.55, 1, 1.6}, {0.7, 1, 0.8},
    };
    for (const auto &[zoom, step, result] : rows) {
        SCOPED_TRACE(zoom);
        // Compared exactly, not within a tolerance: adding 0.1 to 1.1 in binary gives
        // 1.2000000000000002, so an unrounded result fails here.
        EXPECT_EQ(zoomStep(zoom, step), result);
    }
}

// Puts the button in a real window. A test sets the state, calls open() and then works on panel_;
// the button alone flips the tools' flag and opens no panel here.
class MoreMenuPanelTest : public MoreMenuTest {
protected:
    MoreMenuPanelTest() {
        test::useAppLook();
        window_.resize(1000, 600);
        auto *header = new QWidget(&window_);
        header->setGeometry(0, 0, 1000, 64);
        auto *layout = new QHBoxLayout(header);
        layout->setContentsMargins(16, 4, 16, 4);
        layout->addStretch(1);
        button_ = new MoreMenuButton([this] { tools_.toggleMore(); }, header);
        layout->addWidget(button_);
        window_.show();
        // Lets the layout give the button its place before a test measures it or hangs a panel
        // from it.
        QCoreApplication::processEvents();
    }

    // Opens the panel the way the runner does, `saveExit` for a practice test.
    MoreMenuPanel *open(bool saveExit) {
        std::optional<std::function<void()>> onSaveExit;
        if (saveExit)
            onSaveExit = [this] { ++saves_; };
        // The items are taken from the present state, so set the session up before calling open().
        // The third argument closes the menu by clearing the tools' flag. Nothing here removes an
        // earlier panel; only the pointer is replaced.
        panel_ = new MoreMenuPanel(
            button_, items(), [this] { tools_.closeMore(); }, onSaveExit, &window_);
        return panel_;
    }

    // Looks a row up by its item's id. Gives nullptr when there is none, which the checks for
    // left-out entries rely on; a test that taps the result must ask for an id the menu has.
    MoreMenuRow *row(const QString &id) {
        for (MoreMenuRow *candidate : panel_->rows())
            if (candidate->item().id == id)
                return candidate;
        return nullptr;
    }

    // Members of this class are destroyed before those of the base, so the widgets, whose
    // callbacks use tools_ and session_, go first. The two pointers below don't own; the parent
    // widgets do.
    QWidget window_;
    MoreMenuButton *button_ = nullptr;
    MoreMenuPanel *panel_ = nullptr;
    int saves_ = 0;
};

TEST_F(MoreMenuPanelTest, ButtonTogglesTheMenuFlag) {
    EXPECT_EQ(button_->objectName(), QStringLiteral("header.more"));
    EXPECT_EQ(button_->label(), QStringLiteral("More"));
    EXPECT_EQ(button_->selected(), false);
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_TRUE(tools_.moreOpen());
    button_->setFocus();
    QTest::keyClick(button_, Qt::Key_Return);
    EXPECT_FALSE(tools_.moreOpen());
}

TEST_F(MoreMenuPanelTest, CardHangsUnderTheButtonsRightEdge) {
    open(true);
    EXPECT_EQ(panel_->objectName(), QStringLiteral("more.menu"));
    EXPECT_EQ(panel_->accessibleName(), QStringLiteral("More"));
    const QRectF card = panel_->cardRect().translated(panel_->pos());
    const QRect button(button_->mapTo(&window_, QPoint()), button_->size());
    EXPECT_EQ(card.width(), 240);
    // QRect::right() is the last pixel inside, one less than the edge, while QRectF gives the edge
    // itself; hence the + 1. The button ends at 1000 - 16 = 984, so the card spans 744 to 984.
    EXPECT_EQ(card.right(), button.right() + 1);
    EXPECT_EQ(card.top(), button.bottom() + 1 + 8);
    EXPECT_TRUE(panel_->isVisible());

    // It follows the button; without it, it hides.
    button_->parentWidget()->setGeometry(0, 20, 900, 64);
    QCoreApplication::processEvents();
    // The header is now 900 wide, so the button's right edge has moved from 984 to 884 and the
    // card must have gone along.
    const QRect moved(button_->mapTo(&window_, QPoint()), button_->size());
    EXPECT_EQ(panel_->cardRect().translated(panel_->pos()).right(), moved.right() + 1);
    delete button_;
    button_ = nullptr;
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel_->isVisible());
}

TEST_F(MoreMenuPanelTest, SaveAndExitComesLastForPracticeTestsOnly) {
    open(true);
    ASSERT_EQ(panel_->rows().size(), 8u);
    MoreMenuRow *last = panel_->rows().back();
    EXPECT_EQ(last->objectName(), QStringLiteral("more.saveExit"));
    EXPECT_EQ(last->label(), QStringLiteral("Save & Exit"));
    EXPECT_EQ(last->item().glyph->name, "log-out");
    // The divider's 9 px stand between the last entry and Save & Exit.
    EXPECT_EQ(last->y() - panel_->rows()[6]->geometry().bottom() - 1, 9);
    // open() would only replace the pointer and leave this panel on the window.
    delete panel_;

    session_.kindValue = ExamKind::midterm;
    open(false);
    EXPECT_EQ(panel_->rows().size(), 6u);
    EXPECT_EQ(row(QStringLiteral("saveExit")), nullptr);
    EXPECT_EQ(row(QStringLiteral("pause")), nullptr);
}

TEST_F(MoreMenuPanelTest, EveryTapRunsItsActionThenClosesTheMenu) {
    const std::vector<QString> ids = {"highlighter", "notes", "report", "zoomIn",
                                      "zoomOut",     "pause", "help",   "saveExit"};
    for (const QString &id : ids) {
        SCOPED_TRACE(id.toStdString());
        tools_.toggleMore();
        // Without this, a menu that was never open would pass the check after the tap.
        ASSERT_TRUE(tools_.moreOpen());
        open(true);
        QTest::mouseClick(row(id), Qt::LeftButton);
        EXPECT_FALSE(tools_.moreOpen());
        panel_->deleteLater();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(session_.highlighter);
    EXPECT_EQ(reports_, 1);
    EXPECT_EQ(pauses_, 1);
    EXPECT_EQ(saves_, 1);
    EXPECT_EQ(session_.zoomCalls, 2);
}

TEST_F(MoreMenuPanelTest, HighlighterOnReadsOnInBlueAndATapTurnsItOff) {
    // Set before open(), because the label is made when the items are built.
    session_.highlighter = true;
    open(true);
    MoreMenuRow *first = panel_->rows().front();
    EXPECT_EQ(first->label(), QStringLiteral("Highlighter: On"));
    EXPECT_EQ(first->selected(), true);
    EXPECT_TRUE(first->item().active);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_FALSE(session_.highlighter);
}

TEST_F(MoreMenuPanelTest, ZoomInSixTimesReachesTheTopAndStops) {
    // Six taps go from 1.0 to 1.6; the seventh finds the top and changes nothing. Going down,
    // eight taps reach 0.8 and the ninth stays there.
    for (int tap = 0; tap < 7; ++tap) {
        open(false);
        QTest::mouseClick(row(QStringLiteral("zoomIn")), Qt::LeftButton);
        panel_->deleteLater();
        QCoreApplication::processEvents();
        if (tap == 5) {
            EXPECT_DOUBLE_EQ(session_.zoomValue, 1.6);
        }
    }
    EXPECT_DOUBLE_EQ(session_.zoomValue, 1.6);
    for (int tap = 0; tap < 9; ++tap) {
        open(false);
        QTest::mouseClick(row(QStringLiteral("zoomOut")), Qt::LeftButton);
        panel_->deleteLater();
        QCoreApplication::processEvents();
    }
    EXPECT_DOUBLE_EQ(session_.zoomValue, 0.8);
}

TEST_F(MoreMenuPanelTest, KeysMoveBetweenRowsActivateAndClose) {
    tools_.toggleMore();
    open(true);
    panel_->focusFirstRow();
    EXPECT_TRUE(panel_->rows()[0]->hasFocus());
    QTest::keyClick(panel_->rows()[0], Qt::Key_Down);
    EXPECT_TRUE(panel_->rows()[1]->hasFocus());
    QTest::keyClick(panel_->rows()[1], Qt::Key_Up);
    QTest::keyClick(panel_->rows()[0], Qt::Key_Up); // wraps to the last
    EXPECT_TRUE(panel_->rows().back()->hasFocus());
    QTest::keyClick(panel_->rows().back(), Qt::Key_Down);
    EXPECT_TRUE(panel_->rows()[0]->hasFocus());

    QTest::keyClick(panel_->rows()[0], Qt::Key_Down);
    QTest::keyClick(panel_->rows()[1], Qt::Key_Space); // notes
    EXPECT_TRUE(tools_.notesOpen());
    EXPECT_FALSE(tools_.moreOpen());
    panel_->deleteLater();
    QCoreApplication::processEvents();

    tools_.toggleMore();
    open(true);
    panel_->focusFirstRow();
    QTest::keyClick(panel_->rows()[0], Qt::Key_Escape);
    EXPECT_FALSE(tools_.moreOpen());
    // The first row is the highlighter, so Escape closed the menu without running the row that had
    // the focus.
    EXPECT_FALSE(session_.highlighter);
}

TEST_F(MoreMenuPanelTest, IsDrawnUnderTheButton) {
    session_.highlighter = true;
    tools_.toggleNotes();
    open(true);
    panel_->focusFirstRow();
    QTest::keyClick(panel_->rows()[0], Qt::Key_Down);
    window_.resize(1000, 480);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window_.grab().save(qn::test::testOutputPath(QStringLiteral("more-menu.png"))));
}

} // namespace
} // namespace quorlan::sitting
