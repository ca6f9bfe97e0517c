#pragma once

#include "exam/runner/runner_icons_glyph.h"
#include "exam/runner/runner_status_screen.h"

#include <QString>
#include <functional>
#include <optional>

namespace quorlan::sitting {

class RunnerPillButton;

// What a sitting message page says and offers. A label without an action
// shows a disabled button.
struct SittingMessage {
    QString title;
    QString body;
    const LucideGlyph *icon = &lucide::kTriangleAlert;
    std::optional<QString> primaryLabel = std::nullopt;
    std::function<void()> onPrimary = {};
    std::optional<QString> secondaryLabel = std::nullopt;
    std::function<void()> onSecondary = {};
    QString key{};
};

// The full page that replaces or covers the runner when something stops the
// sitting: the status layout with the message's glyph, title and body in the
// runner's blue, and under them the secondary (outlined) button, then the
// primary (filled) one, in a centred row that wraps. Without labels there is
// no button row. Keys of the buttons: the page's key followed by
// ".secondary" and ".primary".
class RunnerMessageScreen : public StatusScreen {
    Q_OBJECT

public:
    static constexpr QRgb kAccent = 0xFF155DFC;

    explicit RunnerMessageScreen(const SittingMessage &message, QWidget *parent = nullptr);

    const SittingMessage &message() const { return message_; }
    // The buttons in their order on the page; empty without labels.
    std::vector<RunnerPillButton *> buttons() const;

private:
    SittingMessage message_;
};

} // namespace quorlan::sitting
