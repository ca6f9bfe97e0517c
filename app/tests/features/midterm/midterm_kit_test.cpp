/*
 * Exercises the visual building blocks shared by the midterm pages: text metrics, the coloured
 * strip, buttons, links, the card frame and the page wrapper. The first two tests call plain
 * functions and build no widgets. The rest run on a fixture that applies the app look before the
 * test body creates anything. Tests that look at focus or layout first show a window, activate it
 * and drain the event loop, because Qt settles both through events. The gallery puts the pieces
 * together in one frame, saves a picture of it and then samples that picture.
 */
#include "app_look.h"
#include "event_loop.h"
#include "exam/runner/runner_style_color_rule.h"
#include "features/midterm/midterm_button.h"
#include "features/midterm/midterm_chip_button.h"
#include "features/midterm/midterm_frame.h"
#include "features/midterm/midterm_headings.h"
#include "features/midterm/midterm_icon_badge.h"
#include "features/midterm/midterm_kit_style.h"
#include "features/midterm/midterm_link_button.h"
#include "features/midterm/midterm_page.h"
#include "features/midterm/midterm_spinner.h"
#include "features/midterm/midterm_text.h"
#include "test_output.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

// Some sizes have a fixed line height and others fall back to size × 1.4. Size 14 is fixed, since
// 14 × 1.4 would give 19.6 and not 20. The last two rows, 13 and 60, take the fallback: 13 × 1.4 =
// 18.2 and 60 × 1.4 = 84.
TEST(MidtermTextScale, FixedLineHeightsAndTheRestAtOnePointFour) {
    const std::pair<double, double> rows[] = {
        {11, 16.5}, {12, 16}, {14, 20}, {16, 24}, {18, 28},   {20, 28},
        {24, 32},   {30, 36}, {36, 40}, {48, 48}, {13, 18.2}, {60, 84},
    };
    for (const auto &[size, lineHeight] : rows) {
        // Adds the font size to a failure message, since the expectations below share one source
        // line across all rows.
        SCOPED_TRACE(size);
        EXPECT_DOUBLE_EQ(midtermLineHeight(size), lineHeight);
        // The style must agree with the plain function. The tolerance here is looser than the few
        // units in the last place that the check above allows.
        EXPECT_NEAR(midtermText(size).lineHeight(), lineHeight, 1e-9);
    }
    const sitting::RunnerTextStyle label = midtermText(12, {.weight = 700, .tracking = 0.025});
    // Tracking is a fraction of the font size, not a pixel count: 12 × 0.025 = 0.3.
    EXPECT_DOUBLE_EQ(label.letterSpacing, 0.3);
    EXPECT_EQ(label.families.first(), QStringLiteral("Arial"));
}

// Segments start every 54 units and the last one is cut at the strip's width. A width of 40 ends
// inside the first segment, so one piece 40 wide remains. A width of 120 gives starts at 0, 54 and
// 108, and the third piece keeps just 120 − 108 = 12.
TEST(MidtermColourStrip, ANarrowStripIsOneRedSegmentCutAtTheEdge) {
    const auto segments = sitting::ZuvColorRule::segments(40);
    // The count is asserted fatally because the lines below index into the result.
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].rect, QRectF(0, 0, 40, 3));
    EXPECT_EQ(segments[0].colour, 0xFFB91C1Cu);
    const auto wide = sitting::ZuvColorRule::segments(120);
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[1].rect.left(), 54);
    EXPECT_EQ(wide[2].rect, QRectF(108, 0, 12, 3));
}

class MidtermKitTest : public ::testing::Test {
protected:
    // Done in the constructor, so the look is in place before a test body builds its first widget.
    MidtermKitTest() { test::useAppLook(); }
};

// Passing an empty action is what turns a button off; there is no separate enabled flag in these
// calls. The live button next to it shows that the same kinds of input do count when an action
// exists.
TEST_F(MidtermKitTest, AButtonWithoutAnActionIsFadedAndIgnoresKeys) {
    int presses = 0;
    MidtermButton disabled(QStringLiteral("off"), QStringLiteral("Verify & begin"), {});
    MidtermButton enabled(QStringLiteral("on"), QStringLiteral("Continue"), [&] { ++presses; });
    EXPECT_FALSE(disabled.isTappable());
    // Without a focus policy the button is also left out of the Tab chain, which the next test
    // relies on.
    EXPECT_EQ(disabled.focusPolicy(), Qt::NoFocus);
    QTest::keyClick(&disabled, Qt::Key_Return);
    QTest::keyClick(&disabled, Qt::Key_Space);
    QTest::mouseClick(&disabled, Qt::LeftButton);
    EXPECT_EQ(presses, 0);

    QTest::keyClick(&enabled, Qt::Key_Return);
    // Qt reports the keypad's Enter as a different key from Return, so it needs its own press.
    // Together with Return, Space and the click this makes the four presses expected below.
    QTest::keyClick(&enabled, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&enabled, Qt::Key_Space);
    QTest::mouseClick(&enabled, Qt::LeftButton);
    EXPECT_EQ(presses, 4);
    EXPECT_EQ(enabled.accessibleName(), QStringLiteral("Continue"));
    EXPECT_EQ(disabled.style().disabledOpacity, 0.5);
    EXPECT_EQ(MidtermLinkButtonStyle::standard().disabledOpacity, 0.4);
}

// The two buttons without an action are placed between the two live ones, so a Tab that failed to
// skip them would land on one of them and not on the link.
TEST_F(MidtermKitTest, TabVisitsOnlyEnabledButtonsAndAutofocusTakesTheFocusOnOpen) {
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *first = new MidtermButton(QStringLiteral("first"), QStringLiteral("Start"), [] {},
                                    {.autofocus = true});
    auto *off = new MidtermButton(QStringLiteral("off"), QStringLiteral("Off"), {});
    auto *link = new MidtermLinkButton(QStringLiteral("link"), QStringLiteral("Back"), [] {});
    auto *offLink = new MidtermLinkButton(QStringLiteral("offLink"), QStringLiteral("Back"), {});
    column->addWidget(first);
    column->addWidget(off);
    column->addWidget(offLink);
    column->addWidget(link);
    window.show();
    // A widget has the keyboard focus only while its window is active, so the window is activated
    // and the events drained before focus is checked.
    QApplication::setActiveWindow(&window);
    qn::test::drainEvents();
    EXPECT_TRUE(first->hasFocus());
    EXPECT_TRUE(first->state().focused);

    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(link->hasFocus());
    EXPECT_FALSE(off->hasFocus());
    EXPECT_FALSE(offLink->hasFocus());
    // With two stops in the chain, the second Tab wraps round to the first button.
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(first->hasFocus());
}

// Lays out one of each piece, including faded and focused variants, so that the saved picture
// shows them side by side. The assertions cover just the autofocus, the card's size and position,
// and the background.
TEST_F(MidtermKitTest, AGalleryOfThePieces) {
    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *badges = new QHBoxLayout();
    badges->addStretch();
    badges->addWidget(new IconBadge(LucideIcon{58531}, BadgeTone::blue));
    badges->addWidget(new IconBadge(LucideIcon{57747}, BadgeTone::red));
    badges->addWidget(new MidtermSpinner());
    badges->addStretch();
    column->addLayout(badges);
    column->addWidget(makeMidtermTitle(QStringLiteral("Enter your access code")));
    column->addWidget(makeMidtermLead(QStringLiteral(
        "Your teacher will read out a 6-digit code. Enter it below to start the midterm.")));
    column->addWidget(
        new MidtermText(QStringLiteral("rich"),
                        {{QStringLiteral("The timer starts as soon as you begin and ")},
                         {QStringLiteral("cannot be paused or reset"), true},
                         {QStringLiteral(". You can't submit early.")}},
                        midtermText(14)));
    column->addWidget(new MidtermButton(QStringLiteral("primary"), QStringLiteral("Lock and start"),
                                        [] {}, {.icon = LucideIcon{57611}, .expand = true}));
    auto *row = new QHBoxLayout();
    row->addWidget(new MidtermButton(QStringLiteral("outline"), QStringLiteral("Open the report"),
                                     [] {}, {.kind = MidtermButtonKind::outline}));
    row->addWidget(
        new MidtermButton(QStringLiteral("faded"), QStringLiteral("Verify & begin"), {}));
    auto *focused = new MidtermButton(QStringLiteral("focused"), QStringLiteral("Focused"), [] {},
                                      {.autofocus = true});
    row->addWidget(focused);
    column->addLayout(row);
    auto *links = new QHBoxLayout();
    links->addWidget(
        new MidtermLinkButton(QStringLiteral("link"), QStringLiteral("Back to rules"), [] {}));
    links->addWidget(
        new MidtermLinkButton(QStringLiteral("linkOff"), QStringLiteral("Back to rules"), {}));
    links->addWidget(
        new MidtermChipButton(QStringLiteral("chip"), QStringLiteral("Got it"), [] {}));
    column->addLayout(links);

    // The card may not grow past 560, although the frame is made 900 wide below.
    MidtermFrame frame(content, 560, true);
    frame.resize(900, 760);
    frame.show();
    QApplication::setActiveWindow(&frame);
    qn::test::drainEvents();
    EXPECT_TRUE(focused->hasFocus());
    // An upper bound and not an exact width, so a narrower card also passes.
    EXPECT_LE(frame.card()->cardRect().width(), 560);
    // The card stands in the middle of the page.
    const QPoint cardCentre = frame.card()->mapTo(&frame, frame.card()->rect().center());
    // Half of 900 × 760 is (450, 380). The tolerance of 2 absorbs integer rounding, as the centre
    // of an even-sized QRect falls just short of the true middle.
    EXPECT_NEAR(cardCentre.x(), 450, 2);
    EXPECT_NEAR(cardCentre.y(), 380, 2);
    // A card at most 560 wide and centred on 450 spans at most 170 to 730, so the sampled columns
    // 20 and 880 both lie beside it.
    const QImage picture = frame.grab().toImage();
    picture.save(qn::test::testOutputPath(QStringLiteral("midterm-kit.png")));
    // The page is white around the card, under its scroll area too.
    EXPECT_EQ(picture.pixel(20, 40), 0xFFFFFFFFu);
    EXPECT_EQ(picture.pixel(880, 700), 0xFFFFFFFFu);
}

// The search goes through all descendants by type, so it finds the strips wherever the page nests
// them: two with the flag set, none without it.
TEST_F(MidtermKitTest, APageWithoutTheStripIsOnlyItsChild) {
    auto *child = new QWidget();
    MidtermPage plain(child, false);
    MidtermPage striped(new QWidget(), true);
    EXPECT_TRUE(plain.findChildren<sitting::ZuvColorRule *>().isEmpty());
    EXPECT_EQ(striped.findChildren<sitting::ZuvColorRule *>().size(), 2);
}

} // namespace
} // namespace quorlan
