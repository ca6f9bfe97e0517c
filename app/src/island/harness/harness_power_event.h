#pragma once

#include "core/clock/instant.h"
#include "core/models/json_reader.h"

#include <optional>
#include <string>

namespace quorlan::island {

// One call on the program's power channel, and whether the island still
// answered when the harness re-showed its question afterwards.
struct HarnessPowerEvent {
    std::string event; // the call's method name
    Instant at{};
    // None while no check has run (or none runs for this event).
    std::optional<bool> islandAnswered;
    std::optional<double> answerMs;

    Json toJson() const;
};

} // namespace quorlan::island
