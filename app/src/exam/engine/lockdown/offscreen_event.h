#pragma once

#include "core/clock/instant.h"

#include <cstdint>
#include <string>

namespace quorlan {

// One strike of the offscreen guard, as the midterm engine sends it.
struct OffscreenEvent {
    std::string eventId{}; // UUID version 4
    Instant wallTime{};    // UTC
    std::int64_t awayMs = 0;

    bool operator==(const OffscreenEvent &) const = default;
};

} // namespace quorlan
