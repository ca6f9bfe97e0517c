/*
 * Runs two chores one after the other, each in its own try block, so that a refusal by the bridge
 * in the first cannot keep the second from being tried.
 */
#include "app/install_tasks.h"

#include "core/diagnostics/event_log.h"
#include "core/native_bridge/native_bridge.h"
#include "core/native_bridge/native_bridge_exception.h"

namespace quorlan {

QCoro::Task<> runInstallTasks(NativeBridge &native, EventLog &log, std::string executablePath) {
    try {
        const LegacyUninstall legacy = co_await native.uninstallLegacy();
        // A computer without the legacy version leaves no entry in the log.
        if (legacy.found)
            log.add("install",
                    std::string("legacy 0.1.0 uninstall ran=") + (legacy.ran ? "true" : "false"));
    } catch (const NativeBridgeException &error) {
        log.add("install", "legacy uninstall failed: " + std::to_string(error.code()));
    }
    try {
        native.registerProtocol(executablePath);
    } catch (const NativeBridgeException &error) {
        log.add("install", "protocol registration failed: " + std::to_string(error.code()));
    }
}

} // namespace quorlan
