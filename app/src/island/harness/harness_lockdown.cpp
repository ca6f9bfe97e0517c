/*
 * Forwards each lockdown call straight to the native bridge, entering with the flag false for the
 * normal lockdown, and keeps no state itself.
 */
#include "island/harness/harness_lockdown.h"

#include "core/native_bridge/native_bridge.h"

namespace quorlan::island {

std::string BridgeHarnessLockdown::enter() {
    return bridge_.lockEnter(false).jsonText;
}

void BridgeHarnessLockdown::exit() {
    bridge_.lockExit();
}

bool BridgeHarnessLockdown::heartbeat() {
    return bridge_.heartbeat();
}

std::string BridgeHarnessLockdown::source() {
    return "NativeBridge " + bridge_.version();
}

} // namespace quorlan::island
