/*
 * Checks what a student sees when the program cannot start because its native library did not
 * load. The screen is tested alone for its exact wording, and inside its small application for the
 * action, the title and the layout. The function that opens a link is passed in by each test, so
 * no browser starts, and its return value plays the success or failure of the open.
 */
#include "app/missing_part_app.h"
#include "app/missing_part_screen.h"
#include "event_loop.h"
#include "test_output.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/empty_state.h"
#include "uikit/theme/app_fonts.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QTest>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

TEST(MissingPartScreen, TellsTheStudentToReinstallInExactlyTheseWords) {
    EXPECT_EQ(MissingPartScreen::reinstallUrl(), QUrl(QStringLiteral("https://quorlan.app/")));
    MissingPartScreen screen(std::nullopt, [](const QUrl &) { return true; });
    EmptyState *panel = screen.panel();
    EXPECT_EQ(panel->headingLabel()->text(), QStringLiteral("Quorlan needs to be installed again"));
    EXPECT_EQ(panel->bodyLabel()->text(),
              QStringLiteral("A part of the app is missing, so it can’t start. Download Quorlan "
                             "again from quorlan.app and install it — your saved work on "
                             "this computer stays safe."));
    ASSERT_NE(panel->actionButton(), nullptr);
    EXPECT_EQ(panel->actionButton()->label(), QStringLiteral("Open quorlan.app"));
    EXPECT_FALSE(panel->isError());
    // No message was passed, so there is no label at all, not an empty one.
    EXPECT_EQ(screen.messageLabel(), nullptr);
    EXPECT_EQ(screen.findChildren<AppButton *>().size(), 1) << "no retry, no way in";
}

TEST(MissingPartScreen, TheActionOpensTheSiteAndAFailedOpenChangesNothing) {
    std::vector<QUrl> opened;
    bool succeed = false;
    // The opener records each address and reports the current value of succeed, so the first click
    // fails and the second works.
    MissingPartApp app(QStringLiteral("quorlan_native is not available: x"), [&](const QUrl &url) {
        opened.push_back(url);
        return succeed;
    });
    app.resize(900, 700);
    app.show();
    qn::test::drainEvents();
    AppButton *action = app.findChild<AppButton *>(QStringLiteral("kit.emptyState.action"));
    ASSERT_NE(action, nullptr);
    // An error text or second button added after a failed open would change this count.
    const int childrenBefore = static_cast<int>(app.findChildren<QWidget *>().size());
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("https://quorlan.app/"))});
    EXPECT_EQ(app.findChildren<QWidget *>().size(), childrenBefore);
    succeed = true;
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(opened.size(), 2u);
}

TEST(MissingPartApp, TitledThemedAndTheMessageStandsBelowThePanel) {
    // The fonts are registered before the window is built, so text is measured with them.
    AppFonts::registerFolder(QStringLiteral(QUORLAN_FONTS_DIR));
    const QString message = QStringLiteral(
        "quorlan_native is not available: NativeLibraryUnavailable(libquorlan_native.so: "
        "cannot open shared object file: No such file or directory)");
    MissingPartApp app(message, [](const QUrl &) { return false; });
    EXPECT_EQ(app.windowTitle(), QStringLiteral("Quorlan"));
    EXPECT_EQ(app.locale().name(), QStringLiteral("en_US"));
    app.resize(1280, 800);
    app.show();
    qn::test::drainEvents();

    MissingPartScreen *screen = app.screen();
    StyledLabel *label = screen->messageLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), message);
    EXPECT_EQ(label->textStyle(), AppText::caption());
    EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
    EmptyState *panel = screen->panel();
    // Both boxes are mapped to the screen's coordinates, since positions relative to different
    // parents could not be compared.
    const QRect panelBox(panel->mapTo(screen, QPoint()), panel->size());
    const QRect labelBox(label->mapTo(screen, QPoint()), label->size());
    // QRect::bottom() is the last row inside the box, hence the 1: a panel at 100 with height 200
    // has bottom 299, and the gap counts from 300.
    EXPECT_EQ(labelBox.top() - (panelBox.bottom() + 1), MissingPartScreen::kMessageGap);
    EXPECT_LE(panel->width(), MissingPartScreen::kMaxWidth);
    // Whole-pixel rounding needs the tolerance: a box 480 wide at 400 on a 1280 screen has its
    // centre at 639, against 640.
    EXPECT_NEAR(panelBox.center().x(), screen->width() / 2, 1) << "centred";
    app.grab().save(qn::test::testOutputPath(QStringLiteral("missing-part.png")));
}

} // namespace
} // namespace quorlan
