/*
 * Settles two start-up choices, the output folder and the lockdown implementation, each with a
 * fallback.
 */
#include "island/harness/harness_start.h"

#include "island/harness/library_harness_lockdown.h"

#include <QDir>

namespace quorlan::island {

QString harnessOutputFolder(const QProcessEnvironment &environment) {
    const QString named = environment.value(QStringLiteral("TEMP"));
    // An unset variable also reads as empty, so one check covers both cases.
    return named.isEmpty() ? QDir::tempPath() : named;
}

std::unique_ptr<HarnessLockdown> harnessLockdownFor(NativeBridge *bridge) {
    if (bridge)
        return std::make_unique<BridgeHarnessLockdown>(*bridge);
    return LibraryHarnessLockdown::open();
}

} // namespace quorlan::island
