#pragma once

#include "core/clock/instant.h"

#include <QString>
#include <optional>

namespace quorlan {

// The time left until `target` as a scheduled card shows it: "2d 3h 0m",
// "1h 0m 59s" or "45m 7s"; none once less than a millisecond is left.
std::optional<QString> countdownText(Instant target, Instant now);

} // namespace quorlan
