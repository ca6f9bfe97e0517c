#pragma once

#include <QString>
#include <optional>
#include <string_view>

namespace quorlan {

// What an exam engine hears of the machine's power and clock: it forces a
// checkpoint before sleep, re-anchors after waking, and resets its sleep
// detection when the wall clock is set.
enum class PowerEvent { resumed, suspending, timeChanged };

// "PowerEvent." followed by the member name.
QString toString(PowerEvent event);

// The event for a power channel method; none for the methods the engines do
// not act on ("resumedByUser", "powerStatus", "displayChanged", anything else).
std::optional<PowerEvent> powerEventForMethod(std::string_view method);

} // namespace quorlan
