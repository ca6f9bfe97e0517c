#pragma once

#include "exam/engine/session/hash_fields.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace quorlan {

// What the screens show of the times the student left the exam window.
struct OffscreenStatus {
    std::int64_t count = 0; // times the student has left the window
    std::int64_t limit = 0; // allowed times
    // Time left to come back while away; none while in the window.
    std::optional<std::chrono::seconds> countdown{};
    bool limitReached = false;

    bool operator==(const OffscreenStatus &) const = default;
};

} // namespace quorlan

template <> struct std::hash<quorlan::OffscreenStatus> {
    std::size_t operator()(const quorlan::OffscreenStatus &s) const {
        return quorlan::hashFields(s.count, s.limit, s.countdown.has_value(),
                                   s.countdown.value_or(std::chrono::seconds{}).count(),
                                   s.limitReached);
    }
};
