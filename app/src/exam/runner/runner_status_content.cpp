/*
 * Turns the state of a sitting into plain data for a status screen: texts, spinner or glyph,
 * accent and key. Nothing here creates a widget; the results go to the common screen layout. The
 * online flag picks wording and, while submitting, also the mark and the key. The overload that
 * takes a session reads its state once and passes the values to the overload that takes them one
 * by one.
 */
#include "exam/runner/runner_status_content.h"

#include "exam/engine/session/exam_session.h"
#include "exam/runner/runner_style_palette.h"

namespace quorlan::sitting {
namespace {

const QString kSavedHereTitle =
    QStringLiteral("Saved on this computer — will send when you’re back online");

} // namespace

// Leaves the title unset, so the message is the main text. The key is empty unless the caller
// gives one.
StatusScreenContent loadingScreenContent(const QString &message, const QString &key) {
    return {.body = message, .busy = true, .accent = runner_palette::kBlue, .key = key};
}

StatusScreenContent moduleTransitionScreenContent(std::int64_t nextModule, const QString &body,
                                                  bool announced, bool online) {
    // Stays unset for a move that was not announced, and the layout then leaves out both the line
    // and its gap.
    std::optional<QString> extra;
    if (announced) {
        extra = online ? QStringLiteral("Your answers are saved. Module %1 opens as soon as it "
                                        "arrives.")
                             .arg(nextModule)
                       : QStringLiteral("Your answers are saved on this computer. Module %1 "
                                        "opens as soon as you’re back online.")
                             .arg(nextModule);
    }
    return {.title = QStringLiteral("Continuing to Module %1").arg(nextModule),
            .body = body,
            .extra = extra,
            .busy = true,
            .accent = runner_palette::kBlue,
            .key = QStringLiteral("transition")};
}

StatusScreenContent submittingScreenContent(bool online) {
    if (online) {
        return {.title = QStringLiteral("Submitting…"),
                .body = QStringLiteral("This only takes a moment."),
                .busy = true,
                .accent = 0xFF009966,
                .key = QStringLiteral("submitting")};
    }
    // Not busy, so the cloud glyph takes the spinner's place and the accent can keep its default
    // of 0. The separate key tells this screen from the online one.
    return {.title = kSavedHereTitle,
            .body = QStringLiteral("You can keep this window open — it sends by itself as soon "
                                   "as the connection is back."),
            .glyph = &lucide::kCloudOff,
            .key = QStringLiteral("submitting.offline")};
}

StatusScreenContent offlineWaitingScreenContent() {
    return {.title = kSavedHereTitle,
            .body = QStringLiteral("Reconnecting — keep this window open. You’ll continue as soon "
                                   "as the connection is back."),
            .busy = true,
            .accent = runner_palette::kBlue,
            .key = QStringLiteral("offlineWaiting")};
}

StatusScreenContent savedOfflineExitScreenContent() {
    return {.title = QStringLiteral("Your answers are saved on this computer"),
            .body = QStringLiteral("You’re offline, so the module timer keeps running while "
                                   "you’re away. Your answers will be sent as soon as you’re "
                                   "back online."),
            .glyph = &lucide::kCloudOff,
            .key = QStringLiteral("savedOfflineExit")};
}

StatusScreenContent moduleTransitionScreenContent(const ExamSession &session) {
    const auto transition = session.transition();
    // Without a transition record the next module is one past the current: in module 1 this gives
    // 2. The missing record also makes the announced flag false below, so that screen has no extra
    // line.
    const std::int64_t next = transition ? transition->toModule : session.moduleNumber() + 1;
    return moduleTransitionScreenContent(next, QString::fromStdString(session.titleForModule(next)),
                                         transition.has_value(), session.isOnline());
}

} // namespace quorlan::sitting
