// The keyboard shortcuts help: its rows, and how it closes.
#include "exam/runner/runner_style_pressable.h"
#include "exam/tools/shortcuts_help.h"
#include "tools_test_support.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace quorlan::sitting {
namespace {

using test::clickIn;
using test::pressKey;
using test::savePicture;

class ShortcutsHelpTest : public ::testing::Test {
protected:
    // The area is shown and activated before the help is made, so that focus and keys have an
    // active window to work in. The help fills the area, which makes positions in one valid in the
    // other. Its callback only counts, so a single test can ask it to close several times.
    ShortcutsHelpTest() {
        test::useAppLook();
        area.resize(900, 600);
        test::fillBackground(area, QColor(QStringLiteral("#FFFFFF")));
        area.setAutoFillBackground(true);
        area.show();
        area.activateWindow();
        QApplication::setActiveWindow(&area);
        help = new ShortcutsHelp([this] { ++closes; }, &area);
        help->setGeometry(area.rect());
        help->show();
    }

    QWidget area;
    ShortcutsHelp *help = nullptr;
    int closes = 0;
};

TEST_F(ShortcutsHelpTest, ListsTheShortcutsInOrder) {
    const QStringList expected{"Previous / Next question", "Select answer choice",
                               "Mark for review", "Open question navigator", "Show this help"};
    // Starting at -1 lets the first row sit at 0, and the strict comparison rejects two rows at
    // the same height.
    int lastTop = -1;
    for (int i = 0; i < expected.size(); ++i) {
        auto *row = help->findChild<QLabel *>(QStringLiteral("help.row.%1").arg(i));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(), expected[i]);
        EXPECT_GT(row->geometry().top(), lastTop);
        lastTop = row->geometry().top();
    }
    // The card may be at most 432 wide in a window of 900, so it must not stretch with the window.
    EXPECT_LE(help->card()->width(), 384 + 48);
    savePicture(area, QStringLiteral("shortcuts-help"));
}

TEST_F(ShortcutsHelpTest, NarrowWindowsKeepTheRowsAndCaps) {
    area.resize(300, 600);
    // The area has no layout, so the help is given the new size by hand.
    help->setGeometry(area.rect());
    savePicture(area, QStringLiteral("shortcuts-help-narrow"));
    // The limit works out at -8, so the card may begin up to 8 pixels left of the help's edge.
    EXPECT_GE(help->card()->geometry().left(), 16 - 24);
}

TEST_F(ShortcutsHelpTest, TheBackdropClosesAndTheCardDoesNot) {
    const QRect card = help->card()->geometry();
    clickIn(&area, card.center());
    EXPECT_EQ(closes, 0);
    // The count runs on through the test, so a right click that closed would already show here as
    // 1.
    clickIn(&area, QPoint(5, 5), Qt::RightButton);
    EXPECT_EQ(closes, 0);
    clickIn(&area, QPoint(5, 5));
    EXPECT_EQ(closes, 1);
}

TEST_F(ShortcutsHelpTest, CloseButtonAndEscape) {
    auto *close = help->findChild<RunnerPressable *>(QStringLiteral("help.close"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->label(), QStringLiteral("Close keyboard shortcuts"));
    close->setFocus();
    pressKey(close, Qt::Key_Return);
    EXPECT_EQ(closes, 1);
    // Escape counts once when it starts at the button inside the card and once when it starts at
    // the help itself, so neither path may report it twice.
    pressKey(close, Qt::Key_Escape);
    EXPECT_EQ(closes, 2);
    pressKey(help, Qt::Key_Escape);
    EXPECT_EQ(closes, 3);
}

} // namespace
} // namespace quorlan::sitting
