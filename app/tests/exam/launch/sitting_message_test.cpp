// The sitting message page, the problem banner and the pill button: their
// buttons and keys, what taps and keys do, and a picture of each state.
#include "app_look.h"
#include "exam/launch/pill_button.h"
#include "exam/launch/problem_banner.h"
#include "exam/launch/problem_banner_retry.h"
#include "exam/launch/sitting_message_buttons.h"
#include "exam/launch/sitting_message_screen.h"
#include "exam/runner/runner_icons_view.h"
#include "test_output.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quorlan::sitting {
namespace {

// Shared by the message below and the label checks, so the expected text cannot drift from the
// text shown.
const QString kCantShowTitle = QStringLiteral("Questions can’t be shown on this computer");
const QString kCantShowBody =
    QStringLiteral("Quorlan couldn’t start the part of the app that shows questions. Your "
                   "answers are saved. Restart Quorlan and try again.");

// The key becomes the prefix of the buttons' object names, such as "island.unavailable.primary".
// Accent and busy are left unset, so a page built from this shows their defaults.
SittingMessage islandMessage(std::function<void()> onPrimary, std::function<void()> onSecondary) {
    return {.title = kCantShowTitle,
            .body = kCantShowBody,
            .icon = &lucide::kTriangleAlert,
            .primaryLabel = QStringLiteral("Try again"),
            .onPrimary = std::move(onPrimary),
            .secondaryLabel = QStringLiteral("Back to Home"),
            .onSecondary = std::move(onSecondary),
            .key = QStringLiteral("island.unavailable")};
}

// Shows the widget at the given size and saves what it draws as a PNG in the test output folder.
// The widget stays visible and keeps its size, so a caller can check its geometry afterwards.
void savePicture(QWidget &widget, const QString &name, QSize size) {
    test::useAppLook();
    widget.resize(size);
    widget.show();
    // Lets the pending show, layout and focus events run, so that the focus to be cleared has
    // arrived and the grab sees the finished layout.
    QCoreApplication::processEvents();
    // The first control takes focus when a window opens; the pictures show
    // focus only where they draw it on purpose.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    const QPixmap picture = widget.grab();
    // Nothing compares the picture with a stored one. These checks catch only an empty grab or a
    // file that could not be written.
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(qn::test::testOutputPath(name + QStringLiteral(".png"))));
}

// order and filled run in parallel and describe the expected buttons in the order buttons()
// returns them.
struct PageRow {
    const char *label;
    std::optional<QString> primary;
    std::optional<QString> secondary;
    std::vector<QString> order;
    std::vector<bool> filled;
};

TEST(RunnerMessageScreenTest, SecondaryComesFirstAndNoLabelsMeansNoRow) {
    const std::vector<PageRow> rows = {
        {"primary only",
         QStringLiteral("Try again"),
         std::nullopt,
         {QStringLiteral("Try again")},
         {true}},
        {"both",
         QStringLiteral("Try again"),
         QStringLiteral("Back to Home"),
         {QStringLiteral("Back to Home"), QStringLiteral("Try again")},
         {false, true}},
        {"secondary only", std::nullopt, QStringLiteral("Back"), {QStringLiteral("Back")}, {false}},
        {"neither", std::nullopt, std::nullopt, {}, {}},
    };
    for (const PageRow &row : rows) {
        SCOPED_TRACE(row.label);
        // Both actions are set in each row, so the labels alone decide which buttons appear.
        RunnerMessageScreen page({.title = QStringLiteral("Title"),
                                  .body = QStringLiteral("Body"),
                                  .primaryLabel = row.primary,
                                  .onPrimary = [] {},
                                  .secondaryLabel = row.secondary,
                                  .onSecondary = [] {},
                                  .key = QStringLiteral("page")});
        const auto buttons = page.buttons();
        // An ASSERT, because the loop below uses the button index on row.order and row.filled and
        // would read past their end if there were more buttons than expected.
        ASSERT_EQ(buttons.size(), row.order.size());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->label(), row.order[i]);
            EXPECT_EQ(buttons[i]->filled(), row.filled[i]);
        }
        // With neither label the row widget must not exist at all; an empty one would not pass.
        EXPECT_EQ(page.findChild<SittingMessageButtons *>() != nullptr, !row.order.empty());
        EXPECT_EQ(page.objectName(), QStringLiteral("page"));
    }
}

TEST(RunnerMessageScreenTest, ShowsGlyphTextsAndRunsTheActions) {
    int primary = 0;
    int secondary = 0;
    RunnerMessageScreen page(islandMessage([&] { ++primary; }, [&] { ++secondary; }));
    // islandMessage sets neither accent nor busy, so these two checks pin the defaults.
    EXPECT_EQ(page.content().accent, 0xFF155DFCu);
    EXPECT_FALSE(page.content().busy);
    const auto icons = page.findChildren<LucideIcon *>();
    ASSERT_EQ(icons.size(), 1);
    EXPECT_EQ(icons.front()->glyph().name, "triangle-alert");
    EXPECT_EQ(page.findChild<QLabel *>(QStringLiteral("status.title"))->text(), kCantShowTitle);
    EXPECT_EQ(page.findChild<QLabel *>(QStringLiteral("status.body"))->text(), kCantShowBody);
    page.resize(900, 600);
    page.show();
    const auto buttons = page.buttons();
    EXPECT_EQ(buttons[0]->objectName(), QStringLiteral("island.unavailable.secondary"));
    EXPECT_EQ(buttons[1]->objectName(), QStringLiteral("island.unavailable.primary"));
    // One button is clicked and the other is pressed with Space. Separate counters show that each
    // runs its own action, once, and that the two are not swapped.
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    buttons[1]->setFocus();
    QTest::keyClick(buttons[1], Qt::Key_Space);
    EXPECT_EQ(secondary, 1);
    EXPECT_EQ(primary, 1);
}

// Checks the row at two widths, both derived from the buttons' own size hints, so the numbers hold
// whatever font the machine uses.
TEST(SittingMessageButtonsTest, RowWrapsCentredWithTwelvePixelGaps) {
    RunnerPillButton *first = new RunnerPillButton(
        QStringLiteral("Back to Home"), [] {}, false);
    RunnerPillButton *second = new RunnerPillButton(
        QStringLiteral("Open the exam again"), [] {}, true);
    SittingMessageButtons row({first, second});
    // Shown before the resizes, since Qt holds back resize events from a hidden widget and the
    // checks below read positions laid out for the new size.
    row.show();
    const int a = first->sizeHint().width();
    const int b = second->sizeHint().width();
    const int h = first->sizeHint().height();

    // The width is both buttons, the 12 pixel gap and 40 to spare, so centring leaves 20 on each
    // side. With a = 120 and b = 180 the row is 352 wide, the first button starts at 20 and the
    // second at 20 + 120 + 12 = 152.
    row.resize(a + b + 12 + 40, row.heightForWidth(a + b + 12 + 40));
    EXPECT_EQ(row.height(), h);
    EXPECT_EQ(first->geometry().left(), 20);
    // QRect::right() is the last pixel inside the rectangle, left + width - 1, hence the extra 1
    // before the gap.
    EXPECT_EQ(second->geometry().left(), first->geometry().right() + 1 + 12);
    EXPECT_EQ(first->geometry().top(), second->geometry().top());

    // Wide enough for either button alone but not for both. With a = 120 and b = 180 the row is
    // 190 wide, so each button gets its own line, centred by itself: the first starts at 35 and
    // the second at 5.
    const int narrow = std::max(a, b) + 10;
    row.resize(narrow, row.heightForWidth(narrow));
    // Two lines of height h with one gap of 12 between them; the second line therefore starts at h
    // + 12.
    EXPECT_EQ(row.height(), 2 * h + 12);
    EXPECT_EQ(second->geometry().top(), h + 12);
    EXPECT_EQ(first->geometry().left(), (narrow - a) / 2);
    EXPECT_EQ(second->geometry().left(), (narrow - b) / 2);
}

TEST(RunnerPillButtonTest, WithoutAnActionItIsFadedUnfocusableAndInert) {
    // A null action is what disables the pill; no separate flag is passed.
    RunnerPillButton disabled(QStringLiteral("Continue"), nullptr, true);
    EXPECT_FALSE(disabled.isTappable());
    EXPECT_EQ(disabled.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(disabled.label(), QStringLiteral("Continue"));
    disabled.show();
    // There is no counter to check for a pill without an action. The click and the key must simply
    // pass without a crash and leave the state neither enabled nor hovered.
    QTest::mouseClick(&disabled, Qt::LeftButton);
    QTest::keyClick(&disabled, Qt::Key_Return);
    EXPECT_FALSE(disabled.state().enabled);
    EXPECT_FALSE(disabled.state().hovered);
    // This is the same colour the table test expects of an enabled filled pill that is not
    // hovered, so the faded look does not come from background().
    EXPECT_EQ(disabled.background(disabled.state()), 0xFF253985u);

    int pressed = 0;
    RunnerPillButton enabled(
        QStringLiteral("Continue"), [&] { ++pressed; }, false);
    enabled.show();
    EXPECT_NE(enabled.focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(&enabled, Qt::LeftButton);
    enabled.setFocus();
    QTest::keyClick(&enabled, Qt::Key_Return);
    // One press from the click and one from Return.
    EXPECT_EQ(pressed, 2);
}

// One look and state with the background expected for it.
struct PillLookRow {
    bool filled;
    PressState state;
    QRgb background;
};

TEST(RunnerPillButtonTest, ColoursFollowTheLookAndHover) {
    const std::vector<PillLookRow> rows = {
        {true, {.hovered = false, .enabled = true}, 0xFF253985},
        {true, {.hovered = true, .enabled = true}, 0xFF1D2D6B},
        {false, {.hovered = false, .enabled = true}, 0xFFFFFFFF},
        {false, {.hovered = true, .enabled = true}, 0xFFF1F5F9},
    };
    for (const PillLookRow &row : rows) {
        RunnerPillButton pill(
            QStringLiteral("Label"), [] {}, row.filled);
        // The state is handed in, so the hover colours can be checked without showing the pill or
        // sending it pointer events.
        EXPECT_EQ(pill.background(row.state), row.background);
        // The label colour follows filled alone: each look appears once hovered and once not, with
        // the same text colour expected.
        EXPECT_EQ(pill.labelText().colour, row.filled ? 0xFFFFFFFFu : 0xFF0F172Bu);
        EXPECT_EQ(pill.labelText().size, 15);
        EXPECT_EQ(pill.labelText().weight, 700);
    }
}

TEST(RunnerProblemBannerTest, RetryOnlyWithAnActionAndItRuns) {
    // A null action means no retry button is built, so retry() is null and the banner holds
    // nothing that can be pressed.
    RunnerProblemBanner plain(QStringLiteral("Your answers couldn’t be saved."), nullptr);
    EXPECT_EQ(plain.objectName(), QStringLiteral("runner.problem"));
    EXPECT_EQ(plain.retry(), nullptr);
    EXPECT_TRUE(plain.findChildren<RunnerPressable *>().isEmpty());
    const auto icons = plain.findChildren<LucideIcon *>();
    ASSERT_EQ(icons.size(), 1);
    EXPECT_EQ(icons.front()->glyph().name, "triangle-alert");
    EXPECT_EQ(icons.front()->colour(), 0xFFC10007u);

    int retried = 0;
    RunnerProblemBanner banner(QStringLiteral("Your answers couldn’t be saved."),
                               [&] { ++retried; });
    // An ASSERT, because the lines below dereference the button.
    ASSERT_NE(banner.retry(), nullptr);
    EXPECT_EQ(banner.retry()->label(), QStringLiteral("Try again"));
    banner.resize(800, banner.heightForWidth(800));
    banner.show();
    QTest::mouseClick(banner.retry(), Qt::LeftButton);
    banner.retry()->setFocus();
    // Key_Enter is the key on the number pad, which Qt keeps apart from the Key_Return used in the
    // pill test.
    QTest::keyClick(banner.retry(), Qt::Key_Enter);
    EXPECT_EQ(retried, 2);
    // The label darkens under the pointer. Without hover it has the same red as the banner's icon;
    // that second check leaves hovered at its default.
    EXPECT_EQ(banner.retry()->labelText({.hovered = true, .enabled = true}).colour, 0xFF9F0712u);
    EXPECT_EQ(banner.retry()->labelText({.enabled = true}).colour, 0xFFC10007u);
}

TEST(RunnerProblemBannerTest, ContentIsCentredAndTheMessageWrapsWhenNarrow) {
    const QString text = QStringLiteral("We couldn’t reach the server, so your last answers are "
                                        "only saved on this computer for now.");
    RunnerProblemBanner banner(text, [] {});
    banner.show();
    auto *message = banner.findChild<QLabel *>(QStringLiteral("runner.problem.message"));
    ASSERT_NE(message, nullptr);
    // The height at a generous width is the yardstick for the narrow check at the end of the test.
    const int wide = banner.heightForWidth(1200);
    banner.resize(1200, wide);
    const int left = banner.findChild<LucideIcon *>()->geometry().left();
    const int right = banner.retry()->geometry().right();
    // The last pixel column of a 1200 wide banner is 1199, so 1199 - right is the free space after
    // the button. If the icon starts at 200, the button has to end near 999. The tolerance of 2
    // allows for rounding when the spare space is halved.
    EXPECT_NEAR(left, 1199 - right, 2);
    // heightForWidth answers for a width the banner does not have, so no second resize is needed.
    // A greater height at 420 means that the text took more lines.
    EXPECT_GT(banner.heightForWidth(420), wide);
}

TEST(SittingKitPictureTest, EveryPageBannerAndButtonIsDrawn) {
    // Set before the first widget is built, since savePicture sets the look only once its widget
    // already exists.
    test::useAppLook();
    RunnerMessageScreen both(islandMessage([] {}, [] {}));
    savePicture(both, QStringLiteral("sitting_message_two_buttons"), QSize(1100, 720));

    RunnerMessageScreen primaryOnly({.title = QStringLiteral("This review can’t be shown"),
                                     .body = QStringLiteral("The test’s questions didn’t load."),
                                     .icon = &lucide::kCloudOff,
                                     .primaryLabel = QStringLiteral("Back to Home"),
                                     .onPrimary = [] {},
                                     .key = QStringLiteral("review.failed")});
    savePicture(primaryOnly, QStringLiteral("sitting_message_primary_only"), QSize(1100, 720));

    // No icon and no labels are given, so this picture shows the page with its defaults and no
    // button row.
    RunnerMessageScreen none({.title = QStringLiteral("Loading problem"),
                              .body = QStringLiteral("Please wait a moment."),
                              .key = QStringLiteral("plain")});
    savePicture(none, QStringLiteral("sitting_message_no_buttons"), QSize(1100, 720));

    // Labels too long for one row: the primary button wraps below.
    SittingMessage longLabels = islandMessage([] {}, [] {});
    // Only the labels change; the actions, icon and key from islandMessage stay as they were.
    longLabels.secondaryLabel = QStringLiteral("Back to the practice library");
    longLabels.primaryLabel = QStringLiteral("Try opening the questions again");
    RunnerMessageScreen wrapped(longLabels);
    savePicture(wrapped, QStringLiteral("sitting_message_wrapped"), QSize(600, 640));
    // Guards the index 1 used in the next check. The page is still 600 wide from savePicture, so
    // the geometry read there belongs to the wrapped layout.
    ASSERT_EQ(wrapped.buttons().size(), 2u);
    EXPECT_GT(wrapped.buttons()[1]->geometry().top(), wrapped.buttons()[0]->geometry().bottom());

    // The layout makes the banners children of this stack widget, which deletes them when the test
    // ends.
    QWidget banners;
    auto *layout = new QVBoxLayout(&banners);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new RunnerProblemBanner(
        QStringLiteral("Your last answer couldn’t be saved. Check your connection."), [] {}));
    layout->addWidget(new RunnerProblemBanner(
        QStringLiteral("The exam server isn’t answering. Your answers are kept on this "
                       "computer until it does."),
        nullptr));
    auto *hovered = new RunnerProblemBanner(QStringLiteral("Saving failed."), [] {});
    layout->addWidget(hovered);
    // The stretch takes up the spare height, so the banners are not pulled apart to fill the
    // picture.
    layout->addStretch(1);
    // The last banner's "Try again" under the pointer.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    // Sent straight to the button, so the hover does not depend on where the real pointer is. It
    // comes before the widget is shown, and the picture relies on the button keeping that state.
    QCoreApplication::sendEvent(hovered->retry(), &enter);
    EXPECT_TRUE(hovered->retry()->state().hovered);
    savePicture(banners, QStringLiteral("problem_banner_states"), QSize(900, 260));

    QWidget narrowBanner;
    auto *narrowLayout = new QVBoxLayout(&narrowBanner);
    narrowLayout->setContentsMargins(0, 0, 0, 0);
    narrowLayout->addWidget(new RunnerProblemBanner(
        QStringLiteral("The exam server isn’t answering. Your answers are kept on this "
                       "computer until it does."),
        [] {}));
    narrowLayout->addStretch(1);
    // At 380 pixels the long message has to share a narrow line with the button, which shows how
    // the banner wraps.
    savePicture(narrowBanner, QStringLiteral("problem_banner_narrow"), QSize(380, 140));

    // The pill in each state: filled and outlined, plain, hovered, focused,
    // disabled.
    QWidget pills;
    // The fill uses the palette's Window colour, so the white set below becomes the ground of the
    // picture.
    pills.setAutoFillBackground(true);
    QPalette palette = pills.palette();
    palette.setColor(QPalette::Window, Qt::white);
    pills.setPalette(palette);
    auto *grid = new QGridLayout(&pills);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setSpacing(16);
    // Borrowed pointers; the grid gives the pills to their parent widget. They are kept so that
    // the events can be sent after the window is shown.
    std::vector<RunnerPillButton *> toHover;
    std::vector<RunnerPillButton *> toFocus;
    // Column 0 holds the filled pills and column 1 the outlined ones. Rows 0 to 3 are plain,
    // hovered, focused and disabled.
    for (int column = 0; column < 2; ++column) {
        const bool filled = column == 0;
        grid->addWidget(new RunnerPillButton(
                            QStringLiteral("Continue"), [] {}, filled),
                        0, column);
        auto *hover = new RunnerPillButton(
            QStringLiteral("Hovered"), [] {}, filled);
        toHover.push_back(hover);
        grid->addWidget(hover, 1, column);
        auto *focus = new RunnerPillButton(
            QStringLiteral("Focused"), [] {}, filled);
        toFocus.push_back(focus);
        grid->addWidget(focus, 2, column);
        grid->addWidget(new RunnerPillButton(QStringLiteral("Disabled"), nullptr, filled), 3,
                        column);
    }
    pills.resize(420, 320);
    // The steps of savePicture are written out here because the hover and focus events have to
    // come after the focus is cleared and before the grab.
    pills.show();
    QCoreApplication::processEvents();
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    for (RunnerPillButton *pill : toHover) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(pill, &enter);
        EXPECT_TRUE(pill->state().hovered);
    }
    // Only one widget can hold the real focus, so the event is sent directly to let both pills
    // look focused in one picture. The reason given is the one a Tab press would carry.
    for (RunnerPillButton *pill : toFocus) {
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(pill, &focusIn);
    }
    // Only the filled pill's state is checked; the outlined one can be judged from the picture
    // alone.
    EXPECT_TRUE(toFocus.front()->state().focused);
    const QPixmap picture = pills.grab();
    EXPECT_TRUE(picture.save(qn::test::testOutputPath(QStringLiteral("pill_button_states.png"))));
}

} // namespace
} // namespace quorlan::sitting
