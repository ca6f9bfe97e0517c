// The reference sheet: its panel, the figures' table, a body that scrolls
// when the panel is lower than the content, and its pictures.
#include "app_look.h"
#include "exam/runner/runner_style_pressable.h"
#include "exam/tools/floating_panel.h"
#include "exam/tools/reference_sheet.h"
#include "exam/tools/reference_sheet_table.h"
#include "test_output.h"
#include "tools_test_support.h"

#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace quorlan::sitting {
namespace {

// Opens the reference sheet in a 1000 by 700 window and checks it from three sides: the panel
// around it, the tables its figures come from, and the scrolling of its content. The fixture
// builds the panel before each test, and the window owns it. The drawing test makes its own panel
// and a bare content widget, so that the content is also seen at a width the panel does not start
// with.
class ReferenceSheetTest : public ::testing::Test {
protected:
    ReferenceSheetTest() {
        test::useAppLook();
        window.resize(1000, 700);
        panel = makeReferenceSheet([this] { ++closes; }, &window);
    }

    QWidget window;
    FloatingPanel *panel;
    int closes = 0;
};

TEST_F(ReferenceSheetTest, IsAFloatingPanelAtItsDefaultRectangle) {
    EXPECT_EQ(panel->objectName(), QStringLiteral("panel.reference"));
    EXPECT_EQ(panel->accessibleName(), QStringLiteral("Reference Sheet"));
    EXPECT_EQ(panel->geometry(), QRect(160, 90, 720, 560));
    EXPECT_EQ(panel->config().minSize, QSizeF(460, 380));
    EXPECT_FALSE(panel->config().dark);
    // Looked up by its title and activated directly; the callback only counts, so the panel
    // remains.
    panel->findChild<RunnerPressable *>(QStringLiteral("panel.close.Reference Sheet"))->activate();
    EXPECT_EQ(closes, 1);
}

TEST_F(ReferenceSheetTest, HoldsElevenFiguresWithUprightAnglesAndItalicLetters) {
    EXPECT_EQ(referencePlaneFigures().size(), 6U);
    EXPECT_EQ(referenceSolids().size(), 5U);
    EXPECT_EQ(referenceFacts().size(), 3U);
    int upright = 0;
    // Pointers to the two tables let one loop cover both without copying them.
    for (const auto *row : {&referencePlaneFigures(), &referenceSolids()}) {
        for (const ReferenceFigure &figure : *row) {
            EXPECT_FALSE(figure.formulas.empty()) << figure.drawing.toStdString();
            for (const FigureLabel &label : figure.labels) {
                // A label is taken for an angle when it ends in the degree sign; such labels must
                // be upright and the others italic.
                const bool angle = label.text.endsWith(QChar(0x00B0));
                EXPECT_EQ(label.italic, !angle) << label.text.toStdString();
                upright += angle ? 1 : 0;
            }
        }
    }
    // Keeps the loop honest: with no angle labels at all, the check inside it would still pass.
    EXPECT_EQ(upright, 3);
}

TEST_F(ReferenceSheetTest, BodyScrollsWhenLowerThanTheContent) {
    window.show();
    auto *scroll = panel->findChild<QScrollArea *>(QStringLiteral("reference.scroll"));
    ASSERT_NE(scroll, nullptr);
    auto *content = panel->findChild<ReferenceSheetContent *>();
    ASSERT_NE(content, nullptr);
    // 380 is the panel's least height, so content taller than that cannot fit once the panel is at
    // its lowest, and the scroll check below has something to find.
    EXPECT_GT(content->heightForWidth(678), 380);
    panel->resizeStart({0, 0});
    panel->resizeUpdate({0, -1000}); // as low as the panel goes
    // Lets the layout and the scroll area take in the new height; the bar's range is not up to
    // date before that.
    QCoreApplication::processEvents();
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
}

TEST_F(ReferenceSheetTest, DrawsAtTheDefaultSizeAndWide) {
    QWidget sheet;
    sheet.resize(760, 620);
    test::paintBackdrop(sheet);
    FloatingPanel *shown = makeReferenceSheet([] {}, &sheet);
    shown->dragStart({160, 90});
    // Moves the corner from (160, 90) to (20, 20), so the 720 by 560 panel ends at (740, 580),
    // inside the sheet.
    shown->dragUpdate({20, 20});
    sheet.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet.grab().save(qn::test::testOutputPath(QStringLiteral("reference-sheet.png"))));

    ReferenceSheetContent wide;
    QPalette white = wide.palette();
    white.setColor(QPalette::Window, Qt::white);
    wide.setPalette(white);
    wide.setAutoFillBackground(true);
    // The height follows from the width, so the content is drawn in full without a scroll area
    // around it.
    wide.resize(1000, wide.heightForWidth(1000));
    EXPECT_TRUE(
        wide.grab().save(qn::test::testOutputPath(QStringLiteral("reference-sheet-wide.png"))));
}

} // namespace
} // namespace quorlan::sitting
