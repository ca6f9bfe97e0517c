#pragma once

#include <QString>
#include <optional>
#include <string_view>

class QKeyEvent;

namespace quorlan::sitting {

// The exam's keyboard shortcuts.
enum class RunnerShortcut {
    previous,
    next,
    choiceA,
    choiceB,
    choiceC,
    choiceD,
    mark,
    navigator,
    help
};

// "RunnerShortcut." followed by the name.
std::string_view runnerShortcutText(RunnerShortcut shortcut);

// A key name as the content island reports it, or a typed character:
// "ArrowLeft", "ArrowRight", a to d, m and r in either case, and "?".
std::optional<RunnerShortcut> shortcutForKeyName(const QString &name);

// The physical key as Qt reports it. Key releases and keys held with
// Control, Alt or Meta give none. A key that types a character is read by
// that character alone, so a letter of another layout never falls back to
// the key's position; only a key that types nothing falls back to its key.
std::optional<RunnerShortcut> shortcutForKeyEvent(const QKeyEvent &event);

} // namespace quorlan::sitting
