#pragma once

#include "core/clock/instant.h"
#include "core/models/json_reader.h"

#include <string>

namespace quorlan {

// One entry of the event log. Immutable; the message is already redacted.
struct LogEvent {
    Instant at{};       // wall time when it was added
    std::string kind{}; // category chosen by the caller: "auth", "exam", ...
    std::string message{};

    // {"at": UTC text with microseconds only when not zero, "kind", "message"}
    Json toJson() const;

    bool operator==(const LogEvent &) const = default;
};

} // namespace quorlan
