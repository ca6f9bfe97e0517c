/*
 * Turns the update controller's state and the unsent summary into the sentences the settings page
 * shows. Both functions only read their argument and keep nothing, so the page has to ask again
 * after a change.
 */
#include "features/settings/settings_texts.h"

#include "core/unsent/unsent_summary.h"
#include "features/update/update_controller.h"

namespace quorlan {

QString updateStatusText(const UpdateController &update) {
    const auto version = update.version();
    switch (update.phase()) {
    case UpdatePhase::idle:
        return QStringLiteral("Not checked yet");
    case UpdatePhase::checking:
        return QStringLiteral("Checking for updates\u2026");
    case UpdatePhase::upToDate:
        return QStringLiteral("You're up to date");
    case UpdatePhase::downloading:
        // Version 2.4.0 at progress 37 gives "Downloading 2.4.0… 37%". No digit follows the last
        // percent sign, so arg() leaves it as text.
        return QStringLiteral("Downloading %1\u2026 %2%")
            .arg(version ? QString::fromStdString(*version) : QStringLiteral("the update"))
            .arg(update.progress());
    case UpdatePhase::ready:
        return (version ? QStringLiteral("Version ") + QString::fromStdString(*version)
                        : QStringLiteral("A new version")) +
               QStringLiteral(" is ready to install");
    case UpdatePhase::failed:
        return update.error() ? QString::fromStdString(*update.error())
                              : QStringLiteral("Couldn't check for updates");
    }
    // Reached only when the phase matches no case above; the status is then a null string.
    return {};
}

QString unsentLineText(const UnsentSummary &summary) {
    if (summary.total() == 0)
        return QStringLiteral("Everything you did has reached Quorlan.");
    // A total of 1 gives "1 item is waiting", 3 gives "3 items are waiting".
    return QStringLiteral("%1 %2 waiting to be sent. Keep the app open while you are online.")
        .arg(summary.total())
        .arg(summary.total() == 1 ? QStringLiteral("item is") : QStringLiteral("items are"));
}

} // namespace quorlan
