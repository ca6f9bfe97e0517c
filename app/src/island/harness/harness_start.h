#pragma once

#include "island/harness/harness_lockdown.h"

#include <QProcessEnvironment>
#include <QString>
#include <memory>

namespace quorlan {
class NativeBridge;
}

namespace quorlan::island {

// Where the harness leaves its results: the folder named by TEMP when it is
// set and not empty, else the system's temporary folder.
QString harnessOutputFolder(
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// The lockdown the harness offers: through the bridge when start-up has
// one, else through the native library bound by name; none when neither
// is there.
std::unique_ptr<HarnessLockdown> harnessLockdownFor(NativeBridge *bridge);

} // namespace quorlan::island
