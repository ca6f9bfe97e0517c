#include "channels/power_event.h"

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
    return {};
}

std::optional<PowerEvent> powerEventForMethod(std::string_view method) {
    if (method == "resumed")
        return PowerEvent::resumed;
    if (method == "suspending")
        return PowerEvent::suspending;
    if (method == "timeChanged")
        return PowerEvent::timeChanged;
    return std::nullopt;
}

} // namespace quorlan
