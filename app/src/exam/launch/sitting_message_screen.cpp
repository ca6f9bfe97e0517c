/*
 * Turns a SittingMessage into the content and the button row that the StatusScreen base lays out.
 * Both are built in the constructor's initialiser list from the caller's message, and message_
 * then keeps its own copy. buttons() looks the row up again among the child widgets, so the screen
 * holds no pointer to it.
 */
#include "exam/launch/sitting_message_screen.h"

#include "exam/launch/pill_button.h"
#include "exam/launch/sitting_message_buttons.h"

namespace quorlan::sitting {
namespace {

StatusScreenContent contentOf(const SittingMessage &message) {
    return {.title = message.title,
            .body = message.body,
            .busy = false,
            .accent = RunnerMessageScreen::kAccent,
            .glyph = message.icon,
            .key = message.key};
}

// A page key of "pause" gives "pause.primary"; a page without a key uses the bare role, "primary".
QString buttonKey(const SittingMessage &message, const char *role) {
    return message.key.isEmpty() ? QString::fromLatin1(role)
                                 : message.key + QLatin1Char('.') + QLatin1String(role);
}

// The secondary button comes first, as the way back; the primary one last.
SittingMessageButtons *buttonsOf(const SittingMessage &message) {
    std::vector<QWidget *> buttons;
    if (message.secondaryLabel)
        buttons.push_back(new RunnerPillButton(*message.secondaryLabel, message.onSecondary, false,
                                               buttonKey(message, "secondary")));
    if (message.primaryLabel)
        buttons.push_back(new RunnerPillButton(*message.primaryLabel, message.onPrimary, true,
                                               buttonKey(message, "primary")));
    // Null stands for no row at all. buttons() then finds no such child and returns an empty
    // vector.
    if (buttons.empty())
        return nullptr;
    return new SittingMessageButtons(std::move(buttons));
}

} // namespace

RunnerMessageScreen::RunnerMessageScreen(const SittingMessage &message, QWidget *parent)
    : StatusScreen(contentOf(message), buttonsOf(message), parent)
    , message_(message) {}

std::vector<RunnerPillButton *> RunnerMessageScreen::buttons() const {
    std::vector<RunnerPillButton *> buttons;
    if (auto *row = findChild<SittingMessageButtons *>()) {
        for (QWidget *button : row->buttons())
            buttons.push_back(qobject_cast<RunnerPillButton *>(button));
    }
    return buttons;
}

} // namespace quorlan::sitting
