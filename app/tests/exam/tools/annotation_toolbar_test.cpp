// The annotation toolbar: where it goes, what each control reports, how the
// chosen colour and style show, keys, and the edits its clicks make in a
// running session.
#include "exam/runner/runner_style_pressable.h"
#include "exam/tools/annotation_toolbar.h"
#include "exam/tools/annotation_toolbar_edits.h"
#include "exam/tools/annotation_toolbar_layout.h"
#include "exam_engine_fixture.h"
#include "tools_test_support.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorlan::sitting {
namespace {

using test::clickIn;
using test::hoverOver;
using test::pressKey;
using test::savePicture;

// --- Placement ---------------------------------------------------------------

struct PlacementCase {
    const char *name;
    // Horizontal centre, top and bottom of the selection, in the overlay's coordinates.
    ToolbarAnchor anchor;
    QSizeF overlay;
    // Top left corner of the toolbar.
    QPointF expected;
};

// First row: x is 500 - 150 = 350 and y is 200 - 10 - 44 = 146. Both keep 8 from the edges: a
// centre of 980 would give 830, so x becomes 1000 - 300 - 8 = 692. A top of 30 would give -24, so
// the toolbar goes under, at 50 + 10 = 60. When the overlay is too small for both margins, the
// left or top one wins, as in the rows that end at 8.
TEST(AnnotationToolbarLayout, PlacesTheToolbarBesideTheSelection) {
    const QSizeF toolbar(300, 44);
    const std::vector<PlacementCase> cases{
        {"centred 10 above", {500, 200, 220}, {1000, 800}, {350, 146}},
        {"no room above: 10 under", {500, 30, 50}, {1000, 800}, {350, 60}},
        {"near the right edge", {980, 200, 220}, {1000, 800}, {692, 146}},
        {"near the left edge", {20, 200, 220}, {1000, 800}, {8, 146}},
        {"overlay too narrow", {100, 200, 220}, {250, 800}, {8, 146}},
        {"no room under either", {100, 30, 50}, {1000, 70}, {8, 18}},
        {"overlay too low", {100, 30, 50}, {1000, 50}, {8, 8}},
        {"under the bottom edge", {500, 5, 790}, {1000, 800}, {350, 748}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(placeAnnotationToolbar(c.anchor, c.overlay, toolbar), c.expected) << c.name;
}

// --- The widget --------------------------------------------------------------

class AnnotationToolbarTest : public ::testing::Test {
protected:
    // The overlay owns the toolbar, so the raw pointer is not deleted here. The anchor, centred on
    // 360 from 150 to 170, leaves room above and is what the placement check below counts from.
    AnnotationToolbarTest() {
        test::useAppLook();
        overlay.resize(720, 240);
        test::fillBackground(overlay, QColor(QStringLiteral("#F8FAFC")));
        overlay.setAutoFillBackground(true);
        // Every handler appends one word to the same list, so a test can see which control fired,
        // how often and in what order.
        toolbar = new AnnotationToolbar(
            {.onColor = [this](HighlightColor c) { calls.push_back("color." + wire(c)); },
             .onUnderline = [this](UnderlineStyle s) { calls.push_back("underline." + wire(s)); },
             .onDelete = [this] { calls.push_back("delete"); },
             .onNote = [this] { calls.push_back("note"); }},
            &overlay);
        // The toolbar spans the whole overlay and places its card inside itself by the anchor.
        toolbar->setGeometry(overlay.rect());
        toolbar->setAnchor({360, 150, 170});
        overlay.show();
        // Keyboard focus needs an active window. Activation is a request to the window system, so
        // the application is also told directly; without it focusWidget() could be null in the key
        // tests.
        overlay.activateWindow();
        QApplication::setActiveWindow(&overlay);
    }

    // Wraps the wire name in a string so that it can be joined to a prefix, for colours and
    // underline styles alike.
    template <typename E> static std::string wire(E value) { return std::string(toWire(value)); }

    RunnerPressable *control(const char *key) {
        auto *found = toolbar->findChild<RunnerPressable *>(QString::fromUtf8(key));
        // Records a missing control by its key but does not stop the test, so the caller still
        // receives the null pointer.
        EXPECT_NE(found, nullptr) << key;
        return found;
    }

    QWidget overlay;
    AnnotationToolbar *toolbar = nullptr;
    std::vector<std::string> calls;
};

// The list is cleared for each control and compared as a whole, so a second call or a call to
// another handler fails the row too.
TEST_F(AnnotationToolbarTest, EachControlReportsItsOwnChoiceOnce) {
    const std::vector<std::pair<const char *, std::string>> cases{
        {"toolbar.color.yellow", "color.yellow"},
        {"toolbar.color.blue", "color.blue"},
        {"toolbar.color.pink", "color.pink"},
        {"toolbar.underline.solid", "underline.solid"},
        {"toolbar.underline.dashed", "underline.dashed"},
        {"toolbar.underline.dotted", "underline.dotted"},
        {"toolbar.delete", "delete"},
        {"toolbar.note", "note"},
    };
    for (const auto &[key, expected] : cases) {
        calls.clear();
        RunnerPressable *button = control(key);
        // The control's centre is translated to overlay coordinates, since the click is made in
        // the overlay and not on the button itself.
        clickIn(&overlay, button->mapTo(&overlay, button->rect().center()));
        EXPECT_EQ(calls, std::vector<std::string>{expected}) << key;
    }
}

TEST_F(AnnotationToolbarTest, KeysActivateTheFocusedControl) {
    control("toolbar.underline.dashed")->setFocus();
    // The key goes to whatever holds the focus, so this also fails if the control refused it.
    pressKey(QApplication::focusWidget(), Qt::Key_Return);
    control("toolbar.note")->setFocus();
    pressKey(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(calls, (std::vector<std::string>{"underline.dashed", "note"}));
    // Tab walks the row in order.
    control("toolbar.color.yellow")->setFocus();
    pressKey(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), control("toolbar.color.blue"));
}

// The selected state is optional. The fallback is the wrong answer in each check, so a control
// that reports no state fails instead of passing as unselected.
TEST_F(AnnotationToolbarTest, TheChosenColourAndStyleShowAsChosen) {
    // Before anything is chosen the swatch already reports false, not an absent state.
    EXPECT_FALSE(control("toolbar.color.yellow")->selected().value_or(true));
    toolbar->setChosen(HighlightColor::blue, UnderlineStyle::dotted);
    EXPECT_TRUE(control("toolbar.color.blue")->selected().value_or(false));
    EXPECT_FALSE(control("toolbar.color.yellow")->selected().value_or(true));
    savePicture(overlay, QStringLiteral("annotation-toolbar-chosen"));
    // Clearing must reset the blue swatch chosen above as well as leave the others off.
    toolbar->setChosen(std::nullopt, std::nullopt);
    for (const char *key : {"toolbar.color.yellow", "toolbar.color.blue", "toolbar.color.pink"})
        EXPECT_FALSE(control(key)->selected().value_or(true)) << key;
    savePicture(overlay, QStringLiteral("annotation-toolbar-plain"));
}

TEST_F(AnnotationToolbarTest, HoveringDeleteTurnsItRed) {
    RunnerPressable *remove = control("toolbar.delete");
    hoverOver(remove);
    // Stops here if the hover did not take, since the pixel below would then say nothing about the
    // hover colour.
    ASSERT_TRUE(remove->state().hovered);
    const QImage picture = remove->grab().toImage();
    // The value is opaque alpha followed by red, green and blue. The point lies near the left edge
    // at mid height, away from the icon in the middle, and counts image pixels, so it assumes a
    // device pixel ratio of 1.
    EXPECT_EQ(picture.pixelColor(3, 16).rgba(), 0xFFFEF2F2u);
    savePicture(overlay, QStringLiteral("annotation-toolbar-delete-hovered"));
}

// The toolbar covers the overlay, yet a point outside the card must find no child, so that clicks
// there still reach what lies beneath.
TEST_F(AnnotationToolbarTest, OnlyTheCardTakesThePointer) {
    const QPoint inCard = toolbar->card()->geometry().center();
    EXPECT_EQ(overlay.childAt(QPoint(5, 230)), nullptr);
    EXPECT_NE(overlay.childAt(inCard), nullptr);
    // The card sits 10 above the selection, centred on it.
    EXPECT_EQ(toolbar->card()->geometry().bottom() + 1, 140);
    EXPECT_EQ(toolbar->card()->x() + toolbar->card()->width() / 2, 360);
}

// An empty handler is the switch: the colour control has one and stays tappable, the others rest.
// This second toolbar shares the overlay and leaves it at the end of the test.
TEST_F(AnnotationToolbarTest, AMissingHandlerDisablesItsControl) {
    AnnotationToolbar partial(
        {.onColor = [](HighlightColor) {}, .onUnderline = {}, .onDelete = {}, .onNote = {}},
        &overlay);
    EXPECT_TRUE(partial.findChild<RunnerPressable *>("toolbar.color.pink")->isTappable());
    EXPECT_FALSE(partial.findChild<RunnerPressable *>("toolbar.delete")->isTappable());
    EXPECT_FALSE(partial.findChild<RunnerPressable *>("toolbar.underline.solid")->isTappable());
}

// --- Edits in a session -------------------------------------------------------

class AnnotationToolbarEditsTest : public test::ExamEngineTest {};

// Sets the colour and leaves the underline style at its default, as the expected lists need for a
// highlight.
Annotation highlight(std::int64_t start, std::int64_t end, HighlightColor colour) {
    return {.start = start, .end = end, .kind = AnnotationKind::highlight, .color = colour};
}
// The counterpart for underlines: a range restyled from a highlight is expected to match this
// form, without the old colour.
Annotation underline(std::int64_t start, std::int64_t end, UnderlineStyle style) {
    return {.start = start, .end = end, .kind = AnnotationKind::underline, .underline = style};
}

// Each row runs the whole way from control to handler to edit to engine. The edited range is 10 to
// 20 throughout, and annotations on other ranges must survive unchanged.
TEST_F(AnnotationToolbarEditsTest, ToolbarClicksReachTheSessionsAnnotations) {
    struct Case {
        const char *name;
        std::vector<Annotation> before;
        const char *click;
        std::vector<Annotation> after;
    };
    // The first row stores ranges on both sides of 10 to 20, so the new highlight has to be put
    // between them and not at the end.
    const std::vector<Case> cases{
        {"a colour on a fresh selection adds a highlight in text order",
         {highlight(0, 4, HighlightColor::pink), highlight(30, 40, HighlightColor::yellow)},
         "toolbar.color.blue",
         {highlight(0, 4, HighlightColor::pink), highlight(10, 20, HighlightColor::blue),
          highlight(30, 40, HighlightColor::yellow)}},
        {"a colour on a stored highlight recolours it",
         {highlight(10, 20, HighlightColor::yellow)},
         "toolbar.color.pink",
         {highlight(10, 20, HighlightColor::pink)}},
        {"a style turns the range into an underline",
         {highlight(10, 20, HighlightColor::yellow)},
         "toolbar.underline.dashed",
         {underline(10, 20, UnderlineStyle::dashed)}},
        {"delete removes only that range",
         {highlight(0, 4, HighlightColor::pink), underline(10, 20, UnderlineStyle::solid)},
         "toolbar.delete",
         {highlight(0, 4, HighlightColor::pink)}},
    };
    QWidget overlay;
    overlay.resize(600, 200);
    for (const auto &c : cases) {
        // Replaces what the previous row left behind, so the rows do not depend on their order.
        engine->setAnnotations(kChoice, AnnotationContainer::passage, c.before);
        // Without selected text and with an empty open-notes callback, because no row here clicks
        // the note control.
        AnnotationToolbarEdits edits(*engine, {kChoice, AnnotationContainer::passage, 10, 20},
                                     std::nullopt, [] {});
        // Declared after the edits whose actions it holds, so it is destroyed before them at the
        // end of each round.
        AnnotationToolbar toolbar(edits.actions(), &overlay);
        toolbar.setGeometry(overlay.rect());
        // Taken after the starting annotations are stored, so that storing them does not count as
        // the edit.
        const int before = changes;
        // Activates the control directly: the overlay is not shown here, and the mouse path is
        // covered by the widget tests.
        toolbar.findChild<RunnerPressable *>(QString::fromUtf8(c.click))->activate();
        // One edit must report one change, even where a stored range is replaced by another kind.
        EXPECT_EQ(changes, before + 1) << c.name;
        EXPECT_EQ(engine->annotationsFor(kChoice)[AnnotationContainer::passage], c.after) << c.name;
        // The edit names the passage, so the question's own annotations must stay empty.
        EXPECT_TRUE(engine->annotationsFor(kChoice)[AnnotationContainer::question].empty());
    }
}

// With no annotation stored, a removal must stay silent, so listeners are not told of a change
// that did not happen.
TEST_F(AnnotationToolbarEditsTest, DeletingARangeWithNothingStoredChangesNothing) {
    AnnotationToolbarEdits edits(*engine, {kChoice, AnnotationContainer::question, 1, 2},
                                 std::nullopt, [] {});
    const int before = changes;
    edits.remove();
    EXPECT_EQ(changes, before);
}

// The text is trimmed, quoted behind "> " and ended with a newline. A line break goes in first
// only if the notes do not already end with one, so "first" and "first\n" give the same result.
TEST_F(AnnotationToolbarEditsTest, AddNoteQuotesTheSelectionAndOpensTheNotes) {
    struct Case {
        const char *name;
        std::string notes;
        // Absent for a stored annotation, which brings no text. Text made of blanks counts the
        // same once trimmed, and both leave the notes as they were.
        std::optional<std::string> selected;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"empty notes", "", "  x + 2 \n", "> \"x + 2\"\n"},
        {"notes ending a line", "first\n", "b", "first\n> \"b\"\n"},
        {"notes mid-line", "first", "b", "first\n> \"b\"\n"},
        {"a stored annotation has no text", "kept", std::nullopt, "kept"},
        {"blank text adds nothing", "kept", "   ", "kept"},
    };
    for (const auto &c : cases) {
        engine->setNotes(c.notes);
        int opened = 0;
        // The edits hold a callback that refers to the counter, which is made anew for each row
        // and so starts at zero.
        AnnotationToolbarEdits edits(*engine, {kChoice, AnnotationContainer::passage, 0, 1},
                                     c.selected, [&opened] { ++opened; });
        edits.actions().onNote();
        EXPECT_EQ(engine->notesText(), c.expected) << c.name;
        // The notes open in every row, also when nothing was quoted.
        EXPECT_EQ(opened, 1) << c.name;
    }
    // Lets the writes started by the changed notes finish before the fixture is torn down.
    test::await(engine->writesSettled());
}

} // namespace
} // namespace quorlan::sitting
