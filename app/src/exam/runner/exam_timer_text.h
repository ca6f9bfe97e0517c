#pragma once

#include <QString>
#include <chrono>

namespace quorlan::sitting {

// The last five minutes of a module, in which the timer turns red and warns.
inline constexpr std::chrono::seconds kTimerWarningStart{300};

// The whole seconds left, truncated toward zero (1.9 s counts as 1), never
// below zero.
std::chrono::seconds timerSeconds(std::chrono::milliseconds remaining);

// "M:SS": minutes without a leading zero and without a cap (75:00), then
// the seconds as two digits.
QString timerText(std::chrono::milliseconds remaining);

// Whether the whole seconds left are 1 to 300: at zero the module is over,
// so there is nothing left to warn about.
bool timerWarns(std::chrono::milliseconds remaining);

} // namespace quorlan::sitting
