// The exam's shortcuts as keys and key names give them.
#include "exam/runner/runner_focus.h"
#include "exam/runner/runner_keys.h"
#include "exam/runner/runner_tools.h"
#include "fake_time.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <optional>

namespace quorlan::sitting {
namespace {

using S = RunnerShortcut;

// One key name and the shortcut it must give. A nullopt means the name must give no shortcut at
// all, which is a checked result like the others and not a row to skip.
struct NameRow {
    const char *name;
    std::optional<RunnerShortcut> shortcut;
};

TEST(RunnerKeysTest, KeyNamesGiveTheirShortcuts) {
    const NameRow rows[] = {
        {"ArrowLeft", S::previous}, {"ArrowRight", S::next},  {"a", S::choiceA},
        {"A", S::choiceA},          {"b", S::choiceB},        {"B", S::choiceB},
        {"c", S::choiceC},          {"C", S::choiceC},        {"d", S::choiceD},
        {"D", S::choiceD},          {"m", S::mark},           {"M", S::mark},
        {"r", S::navigator},        {"R", S::navigator},      {"?", S::help},
        {"e", std::nullopt},        {"Escape", std::nullopt}, {"ArrowUp", std::nullopt},
        {"", std::nullopt},         {"ab", std::nullopt},     {"ä", std::nullopt},
        {"/", std::nullopt},
    };
    // The names are read as UTF-8, so "ä" arrives as a single character and is turned down for
    // what it is, while "ab" covers a name that begins with a valid letter but is longer. EXPECT
    // lets the remaining rows run after a mismatch, and the streamed name tells which row it was.
    for (const NameRow &row : rows)
        EXPECT_EQ(shortcutForKeyName(QString::fromUtf8(row.name)), row.shortcut) << row.name;
}

// Key and text are separate fields because the mapping weighs them against each other: Key_A with
// the text "q" gives nothing, while Key_Q with the text "a" gives choiceA.
struct EventRow {
    const char *what;
    QEvent::Type type;
    int key;
    // Shift alone does not block a shortcut, since "B" and "?" need it. Control, Alt and Meta each
    // do, even when the text is a plain "m" or the key is an arrow.
    Qt::KeyboardModifiers modifiers;
    const char *text;
    std::optional<RunnerShortcut> shortcut;
};

TEST(RunnerKeysTest, KeyEventsGiveTheirShortcuts) {
    const auto none = Qt::NoModifier;
    const EventRow rows[] = {
        {"left", QEvent::KeyPress, Qt::Key_Left, none, "", S::previous},
        {"right", QEvent::KeyPress, Qt::Key_Right, none, "", S::next},
        {"right released", QEvent::KeyRelease, Qt::Key_Right, none, "", std::nullopt},
        {"a typed", QEvent::KeyPress, Qt::Key_A, none, "a", S::choiceA},
        {"shift b", QEvent::KeyPress, Qt::Key_B, Qt::ShiftModifier, "B", S::choiceB},
        {"c", QEvent::KeyPress, Qt::Key_C, none, "c", S::choiceC},
        {"d", QEvent::KeyPress, Qt::Key_D, none, "d", S::choiceD},
        {"m", QEvent::KeyPress, Qt::Key_M, none, "m", S::mark},
        {"r", QEvent::KeyPress, Qt::Key_R, none, "r", S::navigator},
        {"question mark", QEvent::KeyPress, Qt::Key_Question, Qt::ShiftModifier, "?", S::help},
        {"ctrl a", QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, "\x01", std::nullopt},
        {"alt m", QEvent::KeyPress, Qt::Key_M, Qt::AltModifier, "m", std::nullopt},
        {"meta right", QEvent::KeyPress, Qt::Key_Right, Qt::MetaModifier, "", std::nullopt},
        // Another layout: the character decides, never the key's position.
        {"a key typing q", QEvent::KeyPress, Qt::Key_A, none, "q", std::nullopt},
        {"q key typing a", QEvent::KeyPress, Qt::Key_Q, none, "a", S::choiceA},
        // Only a key that types nothing falls back to its key.
        {"a key typing nothing", QEvent::KeyPress, Qt::Key_A, none, "", S::choiceA},
        {"m key typing nothing", QEvent::KeyPress, Qt::Key_M, none, "", S::mark},
        {"e", QEvent::KeyPress, Qt::Key_E, none, "e", std::nullopt},
        {"escape", QEvent::KeyPress, Qt::Key_Escape, none, "\x1b", std::nullopt},
        {"space", QEvent::KeyPress, Qt::Key_Space, none, " ", std::nullopt},
    };
    for (const EventRow &row : rows) {
        // Latin-1 maps each byte to one character, so "\x01" and "\x1b" reach the mapping as the
        // single control characters that Ctrl+A and Escape type.
        const QKeyEvent event(row.type, row.key, row.modifiers, QString::fromLatin1(row.text));
        EXPECT_EQ(shortcutForKeyEvent(event), row.shortcut) << row.what;
    }
    // A held key repeats as presses: each is mapped.
    const QKeyEvent held(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    // The last constructor argument marks the event as an auto-repeat. The mapping does not filter
    // those, so limiting how fast a held key moves is left to its callers.
    EXPECT_EQ(shortcutForKeyEvent(held), S::next);
}

// Six tools are opened, then closed one call at a time. The expected order is the reverse of the
// opening order: toolbar, more menu, help, navigator, directions. After each call the checks look
// at the tool just closed, and the first two also at the next one, which must still be open.
TEST(RunnerKeysTest, EscapeClosesTheTopmostToolOnly) {
    test::FakeTime time;
    RunnerTools tools(time);
    tools.toggleNotes();
    tools.toggleDirections();
    tools.toggleNavigator();
    tools.toggleHelp();
    tools.toggleMore();
    ToolbarRequest request;
    request.questionId = 4;
    tools.showToolbar(request);
    EXPECT_TRUE(closeTopmostTool(tools));
    EXPECT_FALSE(tools.toolbar());
    EXPECT_TRUE(tools.moreOpen());
    EXPECT_TRUE(closeTopmostTool(tools));
    EXPECT_FALSE(tools.moreOpen());
    EXPECT_TRUE(tools.helpOpen());
    EXPECT_TRUE(closeTopmostTool(tools));
    EXPECT_FALSE(tools.helpOpen());
    EXPECT_TRUE(closeTopmostTool(tools));
    EXPECT_FALSE(tools.navigatorOpen());
    EXPECT_TRUE(closeTopmostTool(tools));
    EXPECT_FALSE(tools.directionsOpen());
    // The panels that hold work stay.
    EXPECT_FALSE(closeTopmostTool(tools));
    // The false result comes while the notes are still open, so it means that nothing was closed,
    // not that nothing is open.
    EXPECT_TRUE(tools.notesOpen());
}

TEST(RunnerKeysTest, TextFieldsAreFoundFromInside) {
    QLineEdit field;
    // The child is declared after its parent so that it is destroyed first and detaches itself. In
    // the opposite order the field would delete a child that lives on the stack.
    QWidget inside(&field);
    QWidget plain;
    EXPECT_TRUE(isInTextField(&field));
    EXPECT_TRUE(isInTextField(&inside));
    EXPECT_FALSE(isInTextField(&plain));
    // Null is a valid argument, which matters because Qt's focus widget is null when nothing has
    // the keyboard.
    EXPECT_FALSE(isInTextField(nullptr));
}

} // namespace
} // namespace quorlan::sitting
