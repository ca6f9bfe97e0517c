/*
 * Supplies the wording of a practice sitting's problem pages: a title chosen by the kind of load
 * problem, and a body built around a website name.
 */
#include "features/sitting/sitting_texts.h"

namespace quorlan::sittingtexts {

QString loadProblemTitle(EngineProblemKind kind) {
    switch (kind) {
    case EngineProblemKind::notAvailable:
        return QStringLiteral("This paper isn’t available");
    case EngineProblemKind::updateRequired:
        return QStringLiteral("Update Quorlan to continue");
    case EngineProblemKind::storageFailed:
        return QStringLiteral("Your saved work couldn’t be read");
    // A kind added to the enum later gets this general title too.
    default:
        return QStringLiteral("This paper couldn’t be opened");
    }
}

QString islandUnavailableBody(const QString &domain) {
    // The domain goes in exactly as given, straight before a comma.
    return QStringLiteral("Quorlan shows questions with Qt WebEngine, and it isn’t available "
                          "here. Your answers are saved on this computer. Install Quorlan again "
                          "from ") +
           domain + QStringLiteral(", then open this test again.");
}

} // namespace quorlan::sittingtexts
