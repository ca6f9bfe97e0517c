/*
 * Translates power channel method names into PowerEvent values, and those values into text. Both
 * functions are stateless, and a new enumerator needs a branch in each.
 */
#include "channels/power_event.h"

#include <quorlan_runner/channel_contract.h>

namespace quorlan {

QString toString(PowerEvent event) {
    switch (event) {
    case PowerEvent::resumed:
        return QStringLiteral("PowerEvent.resumed");
    case PowerEvent::suspending:
        return QStringLiteral("PowerEvent.suspending");
    case PowerEvent::timeChanged:
        return QStringLiteral("PowerEvent.timeChanged");
    }
    // Reached only by a value outside the enumerators; the result is then a null string.
    return {};
}

std::optional<PowerEvent> powerEventForMethod(std::string_view method) {
    if (method == channel_contract::power::kResumed)
        return PowerEvent::resumed;
    if (method == channel_contract::power::kSuspending)
        return PowerEvent::suspending;
    if (method == channel_contract::power::kTimeChanged)
        return PowerEvent::timeChanged;
    // No event lets the channel handler ignore the method and still answer it.
    return std::nullopt;
}

} // namespace quorlan
