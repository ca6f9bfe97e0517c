/*
 * Checks the input controls by sending key presses, clicks and focus changes to real widgets and
 * reading back state, colours and handler calls. The text field tests share a window with a second
 * button, so focus can enter and leave the field; their handlers write to counters in the fixture.
 * The filter, badge and header tests build their widget directly. Focus works only in an active
 * window, which is why the fixture waits for activation before a test goes on.
 */
#include "event_loop.h"
#include "uikit/controls/app_icon_button.h"
#include "uikit/controls/app_text_field.h"
#include "uikit/controls/filter_segment.h"
#include "uikit/controls/group_header.h"
#include "uikit/controls/segmented_filter.h"
#include "uikit/controls/status_badge.h"
#include "uikit/theme/app_theme.h"
#include "uikit/theme/styled_label.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

// A window with a field and a plain button to take focus away.
class FieldTest : public ::testing::Test {
protected:
    // Builds the window around one field made from the given options. Call it once per test, since
    // a widget accepts only one layout.
    void place(AppTextField::Options options) {
        buildAppTheme().apply(*qApp);
        auto *layout = new QVBoxLayout(&window);
        field = new AppTextField(std::move(options));
        other = new QPushButton(QStringLiteral("elsewhere"));
        layout->addWidget(field);
        layout->addWidget(other);
        window.resize(360, 140);
        window.show();
        window.activateWindow();
        // A widget reports focus only while its window is active, and activation arrives through
        // the event loop, so the focus checks depend on this wait.
        ASSERT_TRUE(qn::test::drainUntil([this] { return window.isActiveWindow(); }));
    }

    QWidget window;
    // Both pointers are filled in by place() and belong to the window, which deletes them.
    AppTextField *field = nullptr;
    QPushButton *other = nullptr;
    std::vector<QString> changes;
    int clears = 0;
    int escapes = 0;
};

TEST_F(FieldTest, SearchClearButtonFollowsTheTextAndEscapeRunsItsHandler) {
    // Designated initialisers must follow the order in which the options declare their members.
    place({.hint = QStringLiteral("Search tests"),
           .icon = LucideIcon{LucideIcon::kInfo},
           .onChanged = [this](const QString &text) { changes.push_back(text); },
           .onClear = [this] { ++clears, field->setText({}); },
           .onEscape = [this] { ++escapes; },
           .semanticLabel = QStringLiteral("Search"),
           .look = AppFieldLook::search});
    AppIconButton *clear = field->clearButton();
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isVisible()) << "nothing to clear while empty";
    EXPECT_EQ(clear->toolTip(), QStringLiteral("Clear search"));

    // Keys arrive one at a time, so the change handler runs three times, each time with the whole
    // text so far.
    QTest::keyClicks(field->editor(), QStringLiteral("sat"));
    EXPECT_EQ(field->text(), QStringLiteral("sat"));
    EXPECT_EQ(changes, (std::vector<QString>{"s", "sa", "sat"}));
    EXPECT_TRUE(clear->isVisible());

    QTest::keyClick(field->editor(), Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
    QTest::keyClick(field->editor(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(escapes, 1) << "only a bare Escape";

    // The handler counts the click and empties the text itself; the button then hides because
    // nothing is left to clear.
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(clears, 1);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(field->editor()->accessibleName(), QStringLiteral("Search"));
    EXPECT_EQ(field->editor()->font().pixelSize(), 15);
}

TEST_F(FieldTest, FocusTurnsTheBorderBlueWithAHaloAndLeavingRestoresTheLook) {
    place({.hint = QStringLiteral("Login"), .icon = LucideIcon{LucideIcon::kInfo}});
    // Moves focus away first, so the resting look is measured whichever widget the window focused
    // on its own.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(field->look(), AppFieldLook::kit);
    // The top byte is alpha: 0x14 is 20 of 255, so the resting border is a dark colour at about 8
    // percent. The focused border is fully opaque.
    EXPECT_EQ(field->currentBorder(), 0x140F172Au);
    EXPECT_TRUE(field->showsShadow());
    EXPECT_FALSE(field->showsHalo());
    // Neither a clear handler nor the search look was asked for, so the button does not exist, as
    // opposed to being hidden.
    EXPECT_EQ(field->clearButton(), nullptr);

    field->editor()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->currentBorder(), 0xFF2A68C0u);
    // Halo and shadow take turns: focus shows the first and drops the second, and leaving swaps
    // them back.
    EXPECT_TRUE(field->showsHalo());
    EXPECT_FALSE(field->showsShadow());

    other->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->currentBorder(), 0x140F172Au);
    EXPECT_TRUE(field->showsShadow());

    // Escape without a handler leaves the field as it is.
    field->editor()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field->editor(), QStringLiteral("ab"));
    QTest::keyClick(field->editor(), Qt::Key_Escape);
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    EXPECT_TRUE(field->isFocused());
}

TEST_F(FieldTest, TheHintIsLighterThanTheTextInBothLooks) {
    for (const AppFieldLook look : {AppFieldLook::kit, AppFieldLook::search}) {
        SCOPED_TRACE(toString(look));
        // This field is never shown; the loop checks only the fonts, colours and hint state it
        // reports for each look.
        AppTextField alone({.hint = QStringLiteral("Search tests"),
                            .icon = LucideIcon{LucideIcon::kInfo},
                            .look = look});
        HintedLineEdit *editor = alone.editor();
        EXPECT_EQ(editor->placeholderText(), QStringLiteral("Search tests"));
        EXPECT_EQ(editor->font().weight(), QFont::Weight(500));
        EXPECT_EQ(editor->hintFont().weight(), QFont::Weight(400));
        EXPECT_EQ(editor->hintFont().pixelSize(), editor->font().pixelSize());
        EXPECT_EQ(editor->hintColour(), FieldLookValues::of(look).iconAndHint);
        // The hint depends on the text alone, so it goes as soon as text is set from code, without
        // any typing or focus.
        EXPECT_TRUE(editor->showsHint());
        alone.setText(QStringLiteral("x"));
        EXPECT_FALSE(editor->showsHint());
    }

    // Drawn: the hint is there while empty and gives way to the text.
    place({.hint = QStringLiteral("Search tests"), .icon = LucideIcon{LucideIcon::kInfo}});
    const QImage empty = field->grab().toImage();
    empty.save(QDir::temp().filePath(QStringLiteral("quorlan-field-hint.png")));
    // Uses the same words as the hint, so a difference between the two pictures comes from how
    // they are drawn and not from other letters.
    field->setText(QStringLiteral("Search tests"));
    const QImage typed = field->grab().toImage();
    typed.save(QDir::temp().filePath(QStringLiteral("quorlan-field-text.png")));
    EXPECT_NE(empty, typed);
}

TEST_F(FieldTest, EscapeFromTheTrailingControlsRunsTheHandlerToo) {
    // Built before the field because it is handed over through the options as the trailing
    // control.
    auto *toggle = new AppIconButton(
        LucideIcon{LucideIcon::kInfo}, [] {}, QStringLiteral("Show password"), 28, 0xFF64748B);
    toggle->setObjectName(QStringLiteral("toggle"));
    place({.hint = QStringLiteral("Password"),
           .icon = LucideIcon{LucideIcon::kInfo},
           .onEscape = [this] { ++escapes; },
           .obscure = true,
           .trailing = toggle});
    // With focus here the key goes to the trailing button and not to the editor, so the field has
    // to notice Escape on its other children too.
    toggle->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(toggle->hasFocus());
    QTest::keyClick(toggle, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
    QTest::keyClick(toggle, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(escapes, 1) << "only a bare Escape";
    // A held key's repeats count too.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(toggle, &repeat);
    EXPECT_EQ(escapes, 2);
}

TEST_F(FieldTest, EscapeFromTheClearButtonRunsTheHandler) {
    place({.hint = QStringLiteral("Search tests"),
           .icon = LucideIcon{LucideIcon::kInfo},
           .onClear = [this] { ++clears; },
           .onEscape = [this] { ++escapes; },
           .look = AppFieldLook::search});
    // The clear button is hidden while the field is empty, and a hidden widget cannot take focus,
    // so text comes first.
    field->setText(QStringLiteral("sat"));
    field->clearButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->clearButton()->hasFocus());
    // Escape on the focused button must reach the field's handler without also pressing the
    // button, hence the count of clears stays 0.
    QTest::keyClick(field->clearButton(), Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(clears, 0);
    QTest::keyClick(other, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1) << "outside the field Escape is not the field's";
}

TEST_F(FieldTest, PasswordShowsBulletsNeverPredictsAndSubmitsOnReturn) {
    std::vector<QString> submitted;
    // Autocorrect is switched on deliberately: an obscured field must still ask the input method
    // for no predictions and mark its text as sensitive.
    place({.hint = QStringLiteral("Password"),
           .icon = LucideIcon{LucideIcon::kInfo},
           .obscure = true,
           .autocorrect = true,
           .inputAction = AppTextField::InputAction::done,
           .onSubmit = [&](const QString &text) { submitted.push_back(text); }});
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), QStringLiteral("pw1"));
    // The display text is the masked form, one bullet for each of the three characters; the submit
    // handler below still gets the real text.
    EXPECT_EQ(field->editor()->displayText(), QStringLiteral("•••"));
    EXPECT_TRUE(field->editor()->inputMethodHints() & Qt::ImhNoPredictiveText);
    EXPECT_TRUE(field->editor()->inputMethodHints() & Qt::ImhSensitiveData);
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(submitted, std::vector<QString>{QStringLiteral("pw1")});
}

TEST(SegmentedFilter, ATapReportsTheValueAndTheScreenMovesTheSelection) {
    std::vector<QVariant> chosen;
    // Each entry is a value, a label and an optional count. The count joins the semantic label, as
    // in "All 12"; without one the label stands alone.
    SegmentedFilter filter(
        QStringLiteral("SUBJECT"),
        {{QStringLiteral("all"), QStringLiteral("All"), 12},
         {QStringLiteral("math"), QStringLiteral("Math"), 5},
         {QStringLiteral("rw"), QStringLiteral("Reading"), std::nullopt}},
        QStringLiteral("all"), [&](const QVariant &value) { chosen.push_back(value); }, 0xFFEEF2FA);
    filter.show();
    const auto &segments = filter.segments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_TRUE(segments[0]->isSelected());
    EXPECT_EQ(segments[0]->textColour(), 0xFFFFFFFFu);
    EXPECT_EQ(segments[0]->background(), 0xFF2A68C0u);
    EXPECT_EQ(segments[1]->textColour(), 0xFF64748Bu);
    // An unselected segment has no background of its own, which is distinct from having a
    // transparent colour.
    EXPECT_EQ(segments[1]->background(), std::nullopt);
    EXPECT_EQ(segments[0]->semanticLabel(), QStringLiteral("All 12"));
    EXPECT_EQ(segments[2]->semanticLabel(), QStringLiteral("Reading"));
    ASSERT_NE(filter.labelWidget(), nullptr);

    QTest::mouseClick(segments[1], Qt::LeftButton);
    // This segment is already selected, yet the tap is still reported, so a handler must cope with
    // being given the current value.
    QTest::mouseClick(segments[0], Qt::LeftButton);
    EXPECT_EQ(chosen, (std::vector<QVariant>{QStringLiteral("math"), QStringLiteral("all")}));
    EXPECT_TRUE(segments[0]->isSelected()) << "no state of its own";

    // Selection moves only through this call. A screen that ignores the reported value keeps the
    // old segment selected.
    filter.setCurrent(QStringLiteral("math"));
    EXPECT_FALSE(segments[0]->isSelected());
    EXPECT_TRUE(segments[1]->isSelected());

    // Values are variants, so an integer key works like the strings above. An empty caption
    // creates no label widget.
    SegmentedFilter bare({}, {{1, QStringLiteral("2024"), std::nullopt}}, 1, {}, 0xFFEEF2FA);
    EXPECT_EQ(bare.labelWidget(), nullptr);
}

TEST(StatusBadge, StaysOnOneLineWithAnEllipsisUnlessTheLabelBreaks) {
    StatusBadge badge(QStringLiteral("Scheduled for tomorrow morning at nine"),
                      {.foreground = 0xFF0369A1, .background = 0xFFF0F9FF, .dot = 0xFF0284C7});
    // Far too narrow for the sentence, so the badge must cut it with an ellipsis and not wrap it.
    badge.setFixedWidth(90);
    const QStringList lines = badge.drawnLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().endsWith(QChar(0x2026)));

    // Explicit line breaks are kept, but only up to two lines: the third is dropped. No dot colour
    // is given here.
    StatusBadge broken(QStringLiteral("Line one\nLine two\nLine three"),
                       {.foreground = 0xFF0369A1, .background = 0xFFF0F9FF});
    // The badge is never shown, so it gets its preferred size by hand before its lines are read.
    broken.resize(broken.sizeHint());
    EXPECT_EQ(broken.drawnLines(), (QStringList{"Line one", "Line two"}));
}

TEST(GroupHeader, CapitalLabelCountAndALine) {
    GroupHeader header(QStringLiteral("Available now"), 3);
    header.resize(400, 24);
    header.show();
    EXPECT_EQ(header.labelWidget()->text(), QStringLiteral("AVAILABLE NOW"));
    EXPECT_EQ(header.countWidget()->text(), QStringLiteral("3"));
    EXPECT_GT(header.divider()->width(), 100) << "the line fills the rest";
    // right() + 1 is the first pixel after the count, and the line starts 8 further on.
    EXPECT_EQ(header.divider()->x(), header.countWidget()->geometry().right() + 1 + 8);
}

} // namespace
} // namespace quorlan
