// The question grid's placement, the cells' looks and labels, and the
// navigator's scrim, card, cells and review link.
#include "app_look.h"
#include "exam/runner/question_navigator.h"
#include "test_output.h"

#include <QTest>
#include <gtest/gtest.h>

namespace quorlan::sitting {
namespace {

// One case: the grid's measures and a cell's index, then the row count, the slot (the cell's equal
// share of the width) and the 40 px square centred in it.
struct PlacementCase {
    const char *name;
    int columns;
    int count;
    double width;
    double top;
    int index;
    int rows;
    QRectF slot;
    QRectF square;
};

TEST(QuestionGridLayoutTest, PlacesCellsRowByRowInEvenSlots) {
    // 10 columns in 528 px: slots of (528 - 9 × 12) / 10 = 42.
    // 11 columns in 832 px: slots of (832 - 10 × 12) / 11 = 64.72…
    const double wide = (832.0 - 120) / 11;
    // Index 26 in ten columns is row 2, column 6: its slot starts at 6 × (42 + 12) = 324 and 2 ×
    // (40 + 12) = 104, and the square sits (42 - 40) / 2 = 1 px further in. The case without
    // questions still asks for slot 0, whose place doesn't depend on the count.
    const PlacementCase cases[] = {
        {"first of 27", 10, 27, 528, 0, 0, 3, {0, 0, 42, 40}, {1, 0, 40, 40}},
        {"end of the first row", 10, 27, 528, 0, 9, 3, {486, 0, 42, 40}, {487, 0, 40, 40}},
        {"start of the second row", 10, 27, 528, 0, 10, 3, {0, 52, 42, 40}, {1, 52, 40, 40}},
        {"last of 27, third row", 10, 27, 528, 0, 26, 3, {324, 104, 42, 40}, {325, 104, 40, 40}},
        {"room for the pin", 10, 27, 528, 12, 0, 3, {0, 12, 42, 40}, {1, 12, 40, 40}},
        {"11 fill one row",
         11,
         11,
         832,
         0,
         10,
         1,
         {10 * (wide + 12), 0, wide, 40},
         {10 * (wide + 12) + (wide - 40) / 2, 0, 40, 40}},
        {"12 give a second row",
         11,
         12,
         832,
         0,
         11,
         2,
         {0, 52, wide, 40},
         {(wide - 40) / 2, 52, 40, 40}},
        {"no questions", 10, 0, 528, 0, 0, 0, {0, 0, 42, 40}, {1, 0, 40, 40}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QuestionGridLayout layout{
            .columns = c.columns, .count = c.count, .width = c.width, .top = c.top};
        EXPECT_EQ(layout.rows(), c.rows);
        const QRectF slot = layout.slot(c.index);
        // Near, not equal: 712 / 11 has no exact binary form, so the test and the layout may round
        // differently.
        EXPECT_NEAR(slot.left(), c.slot.left(), 1e-9);
        EXPECT_NEAR(slot.top(), c.slot.top(), 1e-9);
        EXPECT_NEAR(slot.width(), c.slot.width(), 1e-9);
        const QRectF square = layout.square(c.index);
        EXPECT_NEAR(square.left(), c.square.left(), 1e-9);
        EXPECT_NEAR(square.top(), c.square.top(), 1e-9);
        EXPECT_EQ(square.size(), QSizeF(40, 40));
    }
    EXPECT_DOUBLE_EQ((QuestionGridLayout{.columns = 10, .count = 27, .width = 528}.height()),
                     3 * 40 + 2 * 12);
    // No rows must give 0, not the -12 that rows × 40 + (rows - 1) × 12 would come to.
    EXPECT_DOUBLE_EQ((QuestionGridLayout{.columns = 10, .count = 0, .width = 528}.height()), 0);
}

// The first argument is the number shown, counted from one. Each label says answered or
// unanswered; review and current are added only when set, in that order.
TEST(QuestionCellTest, LabelsJoinTheStateInOrder) {
    EXPECT_EQ(cellLabel(4, {.answered = true, .flagged = true, .current = true}),
              QStringLiteral("Question 4, answered, marked for review, current"));
    EXPECT_EQ(cellLabel(1, {}), QStringLiteral("Question 1, unanswered"));
    EXPECT_EQ(cellLabel(9, {.flagged = true}),
              QStringLiteral("Question 9, unanswered, marked for review"));
}

// The callbacks write to one list, so a test can check not just what the navigator called but in
// which order.
class QuestionNavigatorTest : public ::testing::Test {
protected:
    QuestionNavigatorTest() { test::useAppLook(); }

    // Indexes count from zero, one less than the number in the label. The current index is
    // captured by value because the navigator calls the lambda after this function has returned.
    QuestionNavigator::Inputs inputs(int count, int current) {
        return {.title = QStringLiteral("Section 1, Module 1: Reading and Writing"),
                .questionCount = count,
                .cellState =
                    [current](int index) {
                        // Cells 0, 2, 3, 5, 6, 8, 9, 11 and 12 are answered. The flags fall on one
                        // answered cell, 3, and one unanswered, 17, so a drawing of 27 cells shows
                        // both.
                        return QuestionCellState{.answered = index % 3 != 1 && index < 14,
                                                 .flagged = index == 3 || index == 17,
                                                 .current = index == current};
                    },
                .onCell = [this](int index) { events.push_back("cell " + std::to_string(index)); },
                .onReview = [this] { events.push_back("review"); },
                .onClose = [this] { events.push_back("close"); }};
    }

    std::vector<std::string> events;
};

TEST_F(QuestionNavigatorTest, TwentySevenQuestionsInThreeRowsWithThePinOverTheCurrent) {
    QuestionNavigator navigator(inputs(27, 3));
    navigator.resize(1000, 700);
    navigator.show();
    QuestionGrid *grid = navigator.grid();
    EXPECT_EQ(grid->count(), 27);
    EXPECT_EQ(grid->layoutFor(grid->width()).rows(), 3);
    for (int index = 0; index < 27; ++index) {
        // Cells are named by index and show index + 1, so cell.26 is question 27 and cell.27 must
        // not exist.
        QuestionCell *cell =
            navigator.findChild<QuestionCell *>(QStringLiteral("cell.%1").arg(index));
        ASSERT_NE(cell, nullptr) << index;
        EXPECT_EQ(cell->number(), index + 1);
    }
    EXPECT_EQ(navigator.findChild<QWidget *>(QStringLiteral("cell.27")), nullptr);
    QuestionCell *fourth = grid->cell(3);
    EXPECT_EQ(fourth->label(), QStringLiteral("Question 4, answered, marked for review, current"));
    EXPECT_EQ(fourth->selected(), std::optional<bool>(true));
    QWidget *pin = grid->pin();
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->objectName(), QStringLiteral("navigator.pin"));
    // The pin lies over the grid and must let taps through to the cells beneath.
    EXPECT_TRUE(pin->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The cell's widget reaches 6 px past its square on each side; taking that off leaves the
    // square that the pin is placed by: centred on it, with its top 12 px higher.
    const QRect square = fourth->geometry().adjusted(6, 6, -6, -6);
    EXPECT_EQ(pin->geometry().center().x(), square.center().x());
    EXPECT_EQ(pin->y(), square.top() - 12);
    // The card stands 68 px above the bottom, at most 576 px wide.
    EXPECT_EQ(navigator.card()->width(), 576);
    EXPECT_EQ(navigator.card()->geometry().bottom() + 1, 700 - 68);
    auto *title = navigator.findChild<QWidget *>(QStringLiteral("navigator.title"));
    EXPECT_EQ(title->accessibleName(),
              QStringLiteral("Section 1, Module 1: Reading and Writing Questions"));
}

TEST_F(QuestionNavigatorTest, ScrimClosesCardDoesNotCellMovesThenCloses) {
    QuestionNavigator navigator(inputs(27, 0));
    navigator.resize(1000, 700);
    navigator.show();
    QTest::mouseClick(navigator.card(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(events.empty());
    QTest::mouseClick(navigator.findChild<QWidget *>(QStringLiteral("navigator.scrim")),
                      Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(navigator.grid()->cell(4), Qt::LeftButton);
    QTest::mouseClick(navigator.findChild<QWidget *>(QStringLiteral("navigator.review")),
                      Qt::LeftButton);
    QTest::mouseClick(navigator.findChild<QWidget *>(QStringLiteral("navigator.close")),
                      Qt::LeftButton);
    auto *cell = navigator.grid()->cell(7);
    cell->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cell, Qt::Key_Return);
    // The scrim gives close; cell 4 is reported before closing; the review link closes first and
    // reports after; the close button gives close; cell 7, by keyboard, follows the order of cell
    // 4.
    const std::vector<std::string> expected = {"close",  "cell 4", "close",  "close",
                                               "review", "close",  "cell 7", "close"};
    EXPECT_EQ(events, expected);
}

// An empty module must not get a stray pin: the current index is 0, yet no cell exists to carry
// it.
TEST_F(QuestionNavigatorTest, AModuleWithoutQuestionsHasAnEmptyGrid) {
    QuestionNavigator navigator(inputs(0, 0));
    navigator.resize(800, 600);
    EXPECT_EQ(navigator.grid()->count(), 0);
    EXPECT_EQ(navigator.grid()->pin(), nullptr);
    EXPECT_EQ(navigator.grid()->heightForWidth(500), 0);
}

TEST_F(QuestionNavigatorTest, DrawsOverTheRunnerArea) {
    // A full module, an empty one, and 44 questions in 520 px, less than the 576 px the card takes
    // when it has room. Index 12 is the current cell, and matches none when the count is 0.
    for (const auto &[count, width, name] :
         {std::tuple{27, 1100, "question-navigator.png"},
          std::tuple{0, 1100, "question-navigator-empty.png"},
          std::tuple{44, 520, "question-navigator-narrow.png"}}) {
        QWidget area;
        area.setAutoFillBackground(true);
        area.setPalette(QPalette(QColor(0xF8, 0xFA, 0xFC)));
        area.resize(width, 720);
        auto *navigator = new QuestionNavigator(inputs(count, 12), &area);
        navigator->setGeometry(area.rect());
        EXPECT_TRUE(area.grab().save(qn::test::testOutputPath(QString::fromLatin1(name))));
    }
}

} // namespace
} // namespace quorlan::sitting
