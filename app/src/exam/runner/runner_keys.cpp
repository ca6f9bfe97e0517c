/*
 * Maps key names and Qt key events to exam shortcuts, and shortcuts to text. An event is first
 * filtered by type and modifiers, then tried as an arrow, then by the text it typed, which goes
 * through the same lookup as a key reported by name. The switch on key codes is reached only by an
 * event without text.
 */
#include "exam/runner/runner_keys.h"

#include <QKeyEvent>

namespace quorlan::sitting {

std::string_view runnerShortcutText(RunnerShortcut shortcut) {
    switch (shortcut) {
    case RunnerShortcut::previous:
        return "RunnerShortcut.previous";
    case RunnerShortcut::next:
        return "RunnerShortcut.next";
    case RunnerShortcut::choiceA:
        return "RunnerShortcut.choiceA";
    case RunnerShortcut::choiceB:
        return "RunnerShortcut.choiceB";
    case RunnerShortcut::choiceC:
        return "RunnerShortcut.choiceC";
    case RunnerShortcut::choiceD:
        return "RunnerShortcut.choiceD";
    case RunnerShortcut::mark:
        return "RunnerShortcut.mark";
    case RunnerShortcut::navigator:
        return "RunnerShortcut.navigator";
    case RunnerShortcut::help:
        return "RunnerShortcut.help";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "RunnerShortcut.?";
}

std::optional<RunnerShortcut> shortcutForKeyName(const QString &name) {
    if (name == QLatin1String("ArrowLeft"))
        return RunnerShortcut::previous;
    if (name == QLatin1String("ArrowRight"))
        return RunnerShortcut::next;
    if (name == QLatin1String("?"))
        return RunnerShortcut::help;
    // Longer names were matched above, so an empty or longer text ends here and at(0) below is in
    // range.
    if (name.size() != 1)
        return std::nullopt;
    switch (name.at(0).unicode()) {
    case 'a':
    case 'A':
        return RunnerShortcut::choiceA;
    case 'b':
    case 'B':
        return RunnerShortcut::choiceB;
    case 'c':
    case 'C':
        return RunnerShortcut::choiceC;
    case 'd':
    case 'D':
        return RunnerShortcut::choiceD;
    case 'm':
    case 'M':
        return RunnerShortcut::mark;
    case 'r':
    case 'R':
        return RunnerShortcut::navigator;
    default:
        return std::nullopt;
    }
}

std::optional<RunnerShortcut> shortcutForKeyEvent(const QKeyEvent &event) {
    if (event.type() != QEvent::KeyPress)
        return std::nullopt;
    // Shift is not in the mask, because capital letters and, on many layouts, the question mark
    // are typed with it.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    // The arrows are matched here because the key switch below has no case for them.
    if (event.key() == Qt::Key_Left)
        return RunnerShortcut::previous;
    if (event.key() == Qt::Key_Right)
        return RunnerShortcut::next;
    if (!event.text().isEmpty())
        return shortcutForKeyName(event.text());
    switch (event.key()) {
    case Qt::Key_A:
        return RunnerShortcut::choiceA;
    case Qt::Key_B:
        return RunnerShortcut::choiceB;
    case Qt::Key_C:
        return RunnerShortcut::choiceC;
    case Qt::Key_D:
        return RunnerShortcut::choiceD;
    case Qt::Key_M:
        return RunnerShortcut::mark;
    case Qt::Key_R:
        return RunnerShortcut::navigator;
    case Qt::Key_Question:
        return RunnerShortcut::help;
    default:
        return std::nullopt;
    }
}

} // namespace quorlan::sitting
