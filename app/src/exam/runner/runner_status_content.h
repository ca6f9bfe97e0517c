#pragma once

#include "exam/runner/runner_icons_glyph.h"

#include <QRgb>
#include <QString>
#include <cstdint>
#include <optional>

namespace quorlan {
class ExamSession;
}

namespace quorlan::sitting {

// What one status screen shows: the common layout's inputs and the screen's
// key. A busy screen shows a spinner in its accent colour, otherwise its
// glyph, when it has one.
struct StatusScreenContent {
    std::optional<QString> title = std::nullopt;
    QString body{};
    std::optional<QString> extra = std::nullopt;
    bool busy = false;
    QRgb accent = 0;
    const LucideGlyph *glyph = nullptr;
    QString key{};
};

// The status screens, by their inputs.
StatusScreenContent loadingScreenContent(const QString &message, const QString &key = {});
StatusScreenContent moduleTransitionScreenContent(std::int64_t nextModule, const QString &body,
                                                  bool announced, bool online);
StatusScreenContent submittingScreenContent(bool online);
StatusScreenContent offlineWaitingScreenContent();
StatusScreenContent savedOfflineExitScreenContent();

// The transition screen as the runner fills it from a session: the module
// the transition leads to (the next one when there is no transition record),
// its title, and whether the move was announced.
StatusScreenContent moduleTransitionScreenContent(const ExamSession &session);

} // namespace quorlan::sitting
