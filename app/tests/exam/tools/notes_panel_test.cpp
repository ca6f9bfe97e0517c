// The notes panel: each edit written once, changes from elsewhere shown
// without being written back, the focus border, and its picture.
#include "app_look.h"
#include "exam/engine/session/stub_session.h"
#include "exam/tools/floating_panel.h"
#include "exam/tools/notes_panel.h"
#include "test_output.h"
#include "tools_test_support.h"

#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace quorlan::sitting {
namespace {

// Connects a notes panel to a stub session that holds the text and counts writes to it. Typing
// must reach the session once for each change, while text set on the session and announced by its
// changed signal must reach the field without a new write. The write counter is what tells these
// two directions apart. The remaining tests cover the frame, the focus state and a picture.
class NotesPanelTest : public ::testing::Test {
protected:
    NotesPanelTest() {
        test::useAppLook();
        window.resize(900, 700);
    }

    // A test that wants starting text sets session.notes before calling this. The panel belongs to
    // the window; the returned body is a cast of the panel's content and would be null for another
    // type.
    NotesPanelBody *open() {
        panel = makeNotesPanel(
            session, [this] { ++closes; }, &window);
        return qobject_cast<NotesPanelBody *>(panel->body());
    }

    // Declared before the window so that it is destroyed after it: the panel inside the window
    // works on this session until it goes.
    test::StubSession session;
    QWidget window;
    FloatingPanel *panel = nullptr;
    int closes = 0;
};

TEST_F(NotesPanelTest, OpensWithTheSessionsNotesAndItsFrame) {
    session.notes = "kept";
    NotesPanelBody *body = open();
    EXPECT_EQ(body->field()->toPlainText(), QStringLiteral("kept"));
    EXPECT_EQ(body->field()->objectName(), QStringLiteral("notes.field"));
    EXPECT_EQ(panel->objectName(), QStringLiteral("panel.notes"));
    EXPECT_EQ(panel->geometry(), QRect(260, 130, 360, 420));
    // Filling the field with the kept text must not count as an edit.
    EXPECT_EQ(session.notesWrites, 0);
    panel->findChild<RunnerPressable *>(QStringLiteral("panel.close.Notes"))->activate();
    EXPECT_EQ(closes, 1);
}

TEST_F(NotesPanelTest, EachKeystrokeIsWrittenOnceWithoutAnEcho) {
    NotesPanelBody *body = open();
    window.show();
    body->field()->setFocus();
    QTest::keyClicks(body->field(), QStringLiteral("abc"));
    EXPECT_EQ(session.notes, "abc");
    // Three keystrokes, three writes: the session's announcement of each
    // is not written back.
    EXPECT_EQ(session.notesWrites, 3);
    EXPECT_EQ(body->field()->textCursor().position(), 3);
    // Selecting everything makes one Backspace a single change, so the count rises by one, to 4,
    // however long the text was.
    body->field()->selectAll();
    QTest::keyClick(body->field(), Qt::Key_Backspace);
    EXPECT_EQ(session.notes, "");
    EXPECT_EQ(session.notesWrites, 4);
}

TEST_F(NotesPanelTest, TextFromElsewhereIsShownWithTheCaretAtItsEndAndNotWrittenBack) {
    session.notes = "first";
    NotesPanelBody *body = open();
    window.show();
    body->field()->setFocus();
    // Assigned directly, which leaves the write counter alone; the signal on the next line then
    // plays the part of a change from elsewhere.
    session.notes = "first\n\u201Cquoted\u201D";
    emit session.changed();
    EXPECT_EQ(body->field()->toPlainText(), QString::fromStdString(session.notes));
    // The caret is counted in the field's characters and not in the session's UTF-8 bytes: 5
    // letters, a line break and 8 characters with the quotes make 14.
    EXPECT_EQ(body->field()->textCursor().position(), body->field()->toPlainText().size());
    EXPECT_FALSE(body->field()->textCursor().hasSelection());
    EXPECT_EQ(session.notesWrites, 0);
}

TEST_F(NotesPanelTest, BorderFollowsTheFieldsFocus) {
    NotesPanelBody *body = open();
    window.show();
    EXPECT_FALSE(body->fieldFocused());
    // Focus events are sent by hand so that the result does not depend on the window system making
    // the window active.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(body->field(), &in);
    EXPECT_TRUE(body->fieldFocused());
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(body->field(), &out);
    EXPECT_FALSE(body->fieldFocused());
}

TEST_F(NotesPanelTest, DrawsEmptyWithItsHintAndFilled) {
    QWidget sheet;
    sheet.resize(800, 460);
    test::paintBackdrop(sheet);
    panel = makeNotesPanel(
        session, [] {}, &sheet);
    panel->dragStart({260, 130});
    // The pointer goes from the panel's own corner (260, 130) to (20, 20), so the corner lands
    // exactly there.
    panel->dragUpdate({20, 20});
    test::StubSession filled;
    filled.notes = "Q4: check the sign of the slope\nQ7: 3x + 2 = 11, so x = 3\n\u201CThe "
                   "author\u2019s claim\u201D — revisit";
    FloatingPanel *second = makeNotesPanel(
        filled, [] {}, &sheet);
    second->dragStart({260, 130});
    // Lands at (410, 20), to the right of the first panel, which ends at 380.
    second->dragUpdate({410, 20});
    qobject_cast<NotesPanelBody *>(second->body())->field()->setFocus();
    // The sheet is never shown, so setFocus alone brings no focus event; this one makes the field
    // draw its focused border.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(qobject_cast<NotesPanelBody *>(second->body())->field(), &in);
    EXPECT_TRUE(sheet.grab().save(qn::test::testOutputPath(QStringLiteral("notes-panel.png"))));
}

} // namespace
} // namespace quorlan::sitting
