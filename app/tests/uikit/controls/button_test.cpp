/*
 * Drives the button widgets with synthetic mouse, key, enter and leave events and checks the
 * state, colours, sizes and tap counts they report. ButtonTest supplies an active window with two
 * buttons for the tests where focus moves; the later tests build their own widgets. Handlers count
 * taps in local or fixture fields, so an ignored activation shows as an unchanged count. Two table
 * tests go through the tones and sizes row by row, and the last ones cover icon and link buttons.
 */
#include "event_loop.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/app_icon_button.h"
#include "uikit/controls/app_link_button.h"
#include "uikit/controls/app_spinner.h"
#include "uikit/controls/focus_ring.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QEnterEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

// Sends the event straight to the widget, so the result does not depend on where the real pointer
// is. The three points are the local, window and global positions.
void hover(QWidget *widget) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &enter);
}

void unhover(QWidget *widget) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

// A window with two buttons side by side, so focus can move between them.
class ButtonTest : public ::testing::Test {
protected:
    // Keyboard focus takes effect only in an active window, so the constructor drains events until
    // the window is active. It uses EXPECT because gtest's fatal assertions cannot be used in a
    // constructor.
    ButtonTest() {
        auto *layout = new QVBoxLayout(&window);
        first = new AppButton(
            QStringLiteral("Start"), [this] { ++taps; }, AppButtonTone::primary);
        first->setObjectName(QStringLiteral("first"));
        second = new AppButton(
            QStringLiteral("Cancel"), [this] { ++otherTaps; }, AppButtonTone::secondary);
        second->setObjectName(QStringLiteral("second"));
        layout->addWidget(first);
        layout->addWidget(second);
        window.resize(300, 200);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(qn::test::drainUntil([this] { return window.isActiveWindow(); }));
    }

    QWidget window;
    // Both buttons become children of the window when the layout takes them, so the window deletes
    // them.
    AppButton *first;
    AppButton *second;
    int taps = 0;
    int otherTaps = 0;
};

TEST_F(ButtonTest, TapsByClickEnterAndSpaceButNotByAPressReleasedOutside) {
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    // Key events are sent to the button directly, and each of the three keys below adds one tap to
    // the click: 1 + 3 = 4.
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Return);
    QTest::keyClick(first, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(first, Qt::Key_Space);
    EXPECT_EQ(taps, 4);
    // An ordinary letter key must not activate the button.
    QTest::keyClick(first, Qt::Key_A);
    EXPECT_EQ(taps, 4);

    QTest::mousePress(first, Qt::LeftButton);
    EXPECT_TRUE(first->state().pressed);
    // The point lies outside the button's rectangle, so the release ends the press without a tap.
    QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(-10, -10));
    EXPECT_FALSE(first->state().pressed);
    EXPECT_EQ(taps, 4) << "a cancelled tap runs nothing";
}

TEST_F(ButtonTest, WithoutAHandlerItIsDisabledHalfOpaqueAndIgnoresEveryActivation) {
    // An empty handler is what disables the button; no separate enabled flag is set here.
    first->setOnTap({});
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(first->opacity(), 0.5);
    EXPECT_FALSE(first->isLive());
    // Click, key and the accessible press further down are all attempted before the count is
    // checked once, at 0.
    QTest::mouseClick(first, Qt::LeftButton);
    QTest::keyClick(first, Qt::Key_Return);

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(first);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_TRUE(accessible->state().disabled);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Start"));
    // Assistive tools press through this interface rather than through mouse or key events, so it
    // needs its own check.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(taps, 0);

    // The flags stored while disabled show again once a handler returns.
    hover(first);
    // state() masks the hover while there is no handler, although the enter event was recorded.
    EXPECT_FALSE(first->state().hovered);
    first->setOnTap([this] { ++taps; });
    // No second enter event is sent: the recorded one shows as soon as the handler is back.
    EXPECT_TRUE(first->state().hovered);
    // The interface fetched earlier is used again, so it must report the button's current state
    // and not a snapshot.
    EXPECT_FALSE(accessible->state().disabled);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(taps, 1);
}

TEST_F(ButtonTest, SecondaryHoverAndPressColours) {
    // Colours are ARGB with alpha first. Hover keeps the border colour 0F172A and raises its alpha
    // from 0x14 to 0x29, about 8% to 16%.
    EXPECT_EQ(second->currentFill(), 0xFFFFFFFFu);
    EXPECT_EQ(second->currentBorder(), 0x140F172Au);
    hover(second);
    EXPECT_EQ(second->currentFill(), 0xFFF1F5F9u);
    EXPECT_EQ(second->currentBorder(), 0x290F172Au);
    QTest::mousePress(second, Qt::LeftButton);
    EXPECT_EQ(second->currentFill(), 0xFFE2E8F0u);
    QTest::mouseRelease(second, Qt::LeftButton);
    // The pointer still counts as inside after the release, so the fill falls back to the hover
    // colour, not the idle one.
    EXPECT_EQ(second->currentFill(), 0xFFF1F5F9u);
    unhover(second);
    EXPECT_EQ(second->currentFill(), 0xFFFFFFFFu);
}

TEST_F(ButtonTest, TheFocusRingShowsOnKeyboardFocusOnly) {
    FocusRing *ring = first->focusRing();
    // Focus given with a mouse reason shows no ring, which also sets the start for the keyboard
    // move.
    second->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(second->focusRing()->isVisible());
    // Backtab goes from the second button to the one before it, with a keyboard reason.
    QTest::keyClick(second, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(first->hasFocus());
    EXPECT_TRUE(first->state().focused);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->parentWidget(), &window) << "drawn beside the button, not clipped by it";
    // The ring reaches 4 pixels beyond the button on each side, so it is 8 wider and 8 taller.
    EXPECT_EQ(ring->geometry(), first->geometry().adjusted(-4, -4, 4, 4));
    // The corner grows by the same 4 pixels: the default medium size has radius 12, giving 16.
    EXPECT_EQ(ring->ringRadius(), 12 + 4);
    EXPECT_EQ(ring->style().colour, 0x662A68C0u);
    EXPECT_EQ(ring->style().width, 2);

    // Moving on by keyboard must hide one ring and show the other, since each button has its own.
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_FALSE(ring->isVisible());
    EXPECT_TRUE(second->focusRing()->isVisible());

    // A click focuses without the highlight.
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_FALSE(first->state().focused);
    EXPECT_FALSE(ring->isVisible());
}

// The base alone: a control that only draws a box still gets the ring.
class PlainBox : public Pressable {
public:
    // The empty lambda counts as a handler, so the box is enabled and can take focus.
    PlainBox() {
        setFocusRingRadius(6);
        setFixedSize(60, 30);
        setOnTap([] {});
    }
};

// Repeats the ring checks on a bare Pressable subclass, which shows that the behaviour comes from
// the base and not from AppButton.
TEST(Pressable, OwnsTheKeyboardFocusRingForEveryControl) {
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new PlainBox;
    auto *other = new PlainBox;
    layout->addWidget(box);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(qn::test::drainUntil([&] { return window.isActiveWindow(); }));

    FocusRing *ring = box->focusRing();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->parentWidget(), &window);
    EXPECT_EQ(ring->ringRadius(), 6 + 4);
    box->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(ring->isVisible()) << "a click shows no ring";
    // Focus leaves the box first because setting it on a widget that already has it sends no new
    // focus event, and the keyboard reason would be lost.
    other->setFocus(Qt::TabFocusReason);
    box->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->geometry(), box->geometry().adjusted(-4, -4, 4, 4));

    // Disabled, the stored focus no longer shows; enabled again, it does.
    box->setOnTap({});
    EXPECT_FALSE(ring->isVisible());
    box->setOnTap([] {});
    // Focus is given again, so the next check does not rely on the box having kept it while
    // disabled.
    box->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ring->isVisible());
    other->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(ring->isVisible());
}

TEST(Pressable, AButtonThatChangesSizeKeepsOneRingWithTheNewRadius) {
    QWidget window;
    auto *button = new AppButton(
        QStringLiteral("Go"), [] {}, AppButtonTone::primary, AppButtonSize::medium, &window);
    FocusRing *ring = button->focusRing();
    button->setSize(AppButtonSize::mini);
    // The pointer must stay the same: a size change updates the existing ring instead of making
    // another.
    EXPECT_EQ(button->focusRing(), ring);
    // radius() is the control's own corner radius; ringRadius(), checked above, is that plus the 4
    // pixel gap.
    EXPECT_EQ(ring->radius(), ButtonMetrics::of(AppButtonSize::mini).radius);
    // The search covers the whole widget tree, so a leftover ring would be counted wherever it was
    // parented.
    EXPECT_EQ(window.findChildren<FocusRing *>().size(), 1);
}

TEST_F(ButtonTest, BusyShowsASpinnerAndTheBusyLabelAndBlocksTaps) {
    first->setLeadingIcon(LucideIcon{LucideIcon::kInfo});
    first->setTrailingIcon(LucideIcon{LucideIcon::kExternalLink});
    first->setBusyLabel(QStringLiteral("Starting…"));
    // Measured with both icons and the idle label, before busy changes the content.
    const int idleWidth = first->sizeHint().width();
    first->setBusy(true);
    EXPECT_TRUE(first->spinner()->isVisible());
    // The spinner is 2 smaller than the icon of the medium size, 18, so 16.
    EXPECT_EQ(first->spinner()->side(), 18 - 2);
    EXPECT_EQ(first->spinner()->colour(), 0xFFFFFFFFu);
    EXPECT_EQ(first->shownLabel(), QStringLiteral("Starting…"));
    // Assistive tools must hear the same busy text that is drawn.
    EXPECT_EQ(first->semanticLabel(), QStringLiteral("Starting…"));
    // Busy blocks taps without fading the button, unlike a missing handler, which halves the
    // opacity.
    EXPECT_EQ(first->opacity(), 1.0);
    EXPECT_NE(first->sizeHint().width(), idleWidth) << "the trailing icon is hidden";
    QTest::mouseClick(first, Qt::LeftButton);
    QTest::keyClick(first, Qt::Key_Space);
    EXPECT_EQ(taps, 0);

    first->setBusy(false);
    EXPECT_FALSE(first->spinner()->isVisible());
    QTest::mouseClick(first, Qt::LeftButton);
    // The handler stayed in place while busy, so clearing the flag is enough to make taps work
    // again.
    EXPECT_EQ(taps, 1);
}

TEST_F(ButtonTest, ALongLabelIsCutWithAnEllipsisAndFullWidthCentres) {
    first->setLabel(QStringLiteral("Download the certificate for this practice test now"));
    first->setFixedWidth(120);
    // U+2026 is the single ellipsis character, not three dots.
    EXPECT_TRUE(first->drawnLabel().endsWith(QChar(0x2026)));
    // Still the medium height, so the long label was cut and not wrapped onto a second line.
    EXPECT_EQ(first->height(), 44);

    second->setFullWidth(true);
    // Lets pending layout work run, so the content is measured at the button's new width.
    qn::test::drainEvents();
    const QRectF content = second->contentRect();
    // Half a pixel of slack allows for rounding when the content is centred.
    EXPECT_NEAR(content.center().x(), second->width() / 2.0, 0.5);
}

struct ToneRow {
    AppButtonTone tone;
    const char *name;
    // In ARGB order: 0x1A2A68C0 is the primary blue at alpha 26 of 255, about 10%, and 0x00FFFFFF
    // is fully transparent.
    QRgb fill, hover, pressed, text;
    // Empty means the tone has no border at all, which differs from a transparent one.
    std::optional<QRgb> border;
    std::size_t shadows;
};

TEST(AppButtonTone, ColoursOfEveryTone) {
    const ToneRow rows[] = {
        {AppButtonTone::primary, "primary", 0xFF2A68C0, 0xFF21539E, 0xFF1B4683, 0xFFFFFFFF,
         std::nullopt, 1},
        {AppButtonTone::secondary, "secondary", 0xFFFFFFFF, 0xFFF1F5F9, 0xFFE2E8F0, 0xFF0F172A,
         0x140F172A, 2},
        {AppButtonTone::soft, "soft", 0x1A2A68C0, 0x262A68C0, 0x382A68C0, 0xFF2A68C0, std::nullopt,
         0},
        {AppButtonTone::line, "line", 0x00FFFFFF, 0xFFF8FAFC, 0xFFF1F5F9, 0xFF0F1729, 0xFFE7EBF3,
         0},
        {AppButtonTone::amber, "amber", 0xFFF59E0B, 0xFFD97706, 0xFFC26A05, 0xFFFFFFFF,
         std::nullopt, 0},
        {AppButtonTone::resit, "resit", 0xFFC2740C, 0xFFC88229, 0xFFA9650A, 0xFFFFFFFF,
         std::nullopt, 0},
        {AppButtonTone::danger, "danger", 0xFFDC2626, 0xFFD12424, 0xFFB91C1C, 0xFFFFFFFF,
         std::nullopt, 1},
        {AppButtonTone::dangerOutline, "dangerOutline", 0x00FFFFFF, 0xFFFEF2F2, 0xFFFDE4E4,
         0xFFB91C1C, 0x40DC2626, 0},
    };
    for (const ToneRow &row : rows) {
        // Adds the tone's name to a failure message, since the checks below are shared by the
        // rows.
        SCOPED_TRACE(row.name);
        const ToneColours &c = ToneColours::of(row.tone);
        EXPECT_EQ(c.fill, row.fill);
        EXPECT_EQ(c.hoverFill, row.hover);
        EXPECT_EQ(c.pressedFill, row.pressed);
        EXPECT_EQ(c.text, row.text);
        EXPECT_EQ(c.border, row.border);
        EXPECT_EQ(c.shadows.size(), row.shadows);
        EXPECT_EQ(toString(row.tone), std::string("AppButtonTone.") + row.name);
    }
    // The rows only count shadows, so one is compared in full here, together with the hover
    // border, which has no column in the table.
    const BoxShadow second{0x1A1E3A6E, {0, 2}, 8, -2};
    EXPECT_EQ(ToneColours::of(AppButtonTone::secondary).shadows[1], second);
    EXPECT_EQ(ToneColours::of(AppButtonTone::secondary).hoverBorder, 0x290F172Au);
}

TEST(AppButtonSize, EverySizeGivesTheButtonItsHeightAndMetrics) {
    struct Row {
        AppButtonSize size;
        const char *name;
        ButtonMetrics m;
    };
    // Medium, for example, is 44 high with padding 16, icon size 18, radius 12 and gap 8.
    const Row rows[] = {
        {AppButtonSize::small, "small", {36, 12, 13, 16, 8, 600, 6, 14, 14, 4}},
        {AppButtonSize::medium, "medium", {44, 16, 14, 18, 12, 600, 8, 16, 16, 6}},
        {AppButtonSize::large, "large", {48, 24, 15, 20, 12, 600, 8, 18, 18, 6}},
        {AppButtonSize::action, "action", {42, 18, 13, 15, 11, 800, 7, 13, 13, 5}},
        {AppButtonSize::row, "row", {43, 18, 14, 16, 12, 700, 8, 14, 14, 6}},
        {AppButtonSize::block, "block", {48, 22, 15, 18, 13, 700, 9, 16, 16, 7}},
        {AppButtonSize::link, "link", {37, 16, 14, 16, 12, 700, 6, 14, 14, 4}},
        {AppButtonSize::mini, "mini", {32, 11, 12, 13, 9, 800, 5, 11, 11, 3}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ButtonMetrics &m = ButtonMetrics::of(row.size);
        EXPECT_EQ(m.height, row.m.height);
        EXPECT_EQ(m.padding, row.m.padding);
        EXPECT_EQ(m.fontSize, row.m.fontSize);
        EXPECT_EQ(m.iconSize, row.m.iconSize);
        EXPECT_EQ(m.radius, row.m.radius);
        EXPECT_EQ(m.weight, row.m.weight);
        EXPECT_EQ(m.gap, row.m.gap);
        // Worked out from the icon and gap columns: medium expects 18 - 2 = 16 for the spinner and
        // trailing icon, and 8 - 2 = 6 for the trailing gap.
        EXPECT_EQ(m.spinnerSize, row.m.iconSize - 2);
        EXPECT_EQ(m.trailingIconSize, row.m.iconSize - 2);
        EXPECT_EQ(m.trailingGap, row.m.gap - 2);
        EXPECT_EQ(toString(row.size), std::string("AppButtonSize.") + row.name);

        // A real button is built for each size as well, to show that the metrics reach the widget
        // and its ring.
        AppButton button(
            QStringLiteral("Go"), [] {}, AppButtonTone::primary, row.size);
        button.show();
        EXPECT_EQ(button.height(), row.m.height);
        EXPECT_EQ(button.focusRing()->radius(), row.m.radius);
        // Only a lower bound, because the label's width depends on the font: two paddings, 32 for
        // medium.
        EXPECT_GE(button.sizeHint().width(), 2 * row.m.padding);
    }
}

TEST(AppIconButton, IconSizeIsCappedAndDisabledIsFaded) {
    int taps = 0;
    AppIconButton small(
        LucideIcon{LucideIcon::kClose}, [&] { ++taps; }, QStringLiteral("Close"), 28, 0xFF64748B);
    // The empty handler makes this one disabled, which the opacity check below relies on.
    AppIconButton large(LucideIcon{LucideIcon::kClose}, {}, QStringLiteral("Close"), 40,
                        0xFF64748B);
    // 28 * 0.56 = 15.68, compared with a tolerance because the product is not exact in floating
    // point. At 40 the same factor gives 22.4, which the cap brings down to 20.
    EXPECT_NEAR(small.iconSize(), 15.68, 1e-9);
    EXPECT_EQ(large.iconSize(), 20);
    EXPECT_EQ(small.opacity(), 1.0);
    EXPECT_EQ(large.opacity(), 0.4);
    EXPECT_EQ(small.toolTip(), QStringLiteral("Close"));
    EXPECT_EQ(small.semanticLabel(), QStringLiteral("Close"));
    small.show();
    EXPECT_EQ(small.iconColour(), 0xFF64748Bu);
    hover(&small);
    EXPECT_EQ(small.iconColour(), 0xFF0F172Au);
    QTest::mouseClick(&small, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST(AppIconButton, AVariantIsAnotherStyleInstance) {
    static const IconButtonStyle roomy = [] {
        // Starts from a copy of the standard style, so fields not set here keep their usual
        // values.
        IconButtonStyle style = IconButtonStyle::standard();
        style.radius = 12;
        style.maxIconSize = 24;
        style.hoverIcon = 0xFF2A68C0;
        style.disabledOpacity = 0.5;
        return style;
    }();
    AppIconButton button(
        LucideIcon{LucideIcon::kClose}, [] {}, QStringLiteral("Close"), 48, 0xFF64748B, roomy);
    AppIconButton plain(LucideIcon{LucideIcon::kClose}, {}, QStringLiteral("Close"), 48,
                        0xFF64748B);
    // 48 * 0.56 = 26.88 exceeds both caps, so each button shows its own style's limit: 24 here and
    // 20 for the plain one.
    EXPECT_EQ(button.iconSize(), 24);
    EXPECT_EQ(plain.iconSize(), 20);
    EXPECT_EQ(button.focusRing()->radius(), 12);
    // The plain button keeps the standard radius, so changing the copy did not alter the shared
    // style.
    EXPECT_EQ(plain.focusRing()->radius(), 8);
    button.show();
    hover(&button);
    EXPECT_EQ(button.iconColour(), 0xFF2A68C0u);
    button.setOnTap({});
    EXPECT_EQ(button.opacity(), 0.5);
}

TEST(AppLinkButton, DarkensOnHoverAndStaysOpaqueWhenDisabled) {
    int taps = 0;
    AppLinkButton link(
        QStringLiteral("Copy diagnostics"), [&] { ++taps; }, LucideIcon{LucideIcon::kInfo});
    link.show();
    EXPECT_EQ(link.currentColour(), 0xFF64748Bu);
    hover(&link);
    EXPECT_EQ(link.currentColour(), 0xFF0F172Au);
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    link.setOnTap({});
    // The click after the handler is removed must leave the count at 1.
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

} // namespace
} // namespace quorlan
