#pragma once

#include "core/http/api_exception.h"
#include "core/models/attempt_lite.h"
#include "exam/engine/outbox/outbox_failure.h"
#include "exam/engine/store/outbox_item.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

namespace quorlan {

// The retry steps: 1 s, 2 s, 4 s, 8 s, 16 s, then 30 s for every later try.
inline constexpr std::array<std::chrono::milliseconds, 6> kRetrySteps{
    std::chrono::seconds{1}, std::chrono::seconds{2},  std::chrono::seconds{4},
    std::chrono::seconds{8}, std::chrono::seconds{16}, std::chrono::seconds{30}};
// Server errors after which a practice item is parked; a midterm has no limit.
inline constexpr std::int64_t kPracticeServerFailureLimit = 6;
// Added to the server's delay before a module's time is surely up.
inline constexpr std::int64_t kNotExpiredMarginMs = 250;

// The retry step of the try count, spread over 0.8 to 1.2 of itself so that
// many clients do not come back at the same instant.
std::chrono::milliseconds retryBackoff(std::int64_t tries, std::mt19937_64 &random);

// What one failed send does to its row and to the sender.
struct RetryDecision {
    OutboxFailure failure = OutboxFailure::network;
    OutboxState state = OutboxState::pending; // pending, parked or dead
    std::string lastError;
    std::int64_t nextAtMs = 0; // wall ms, for a pending row
    std::int64_t tries = 0;
    std::int64_t serverFailures = 0;
    bool holds = false; // the exam and urgent lanes stop until the hold is cleared

    bool operator==(const RetryDecision &) const = default;
};

// Classifies one failure of `row`: the first matching rule of update
// required, desktop session refused (midterm), module not expired, transient
// (408, 429, 401, 5xx), any other refusal (dead for good), network.
// `backoff` gives the wait of a try count; `nowMs` is the wall clock.
RetryDecision decideRetry(const ApiException &error, const OutboxItem &row, AttemptKind kind,
                          std::optional<std::int64_t> serverFailureLimit, std::int64_t nowMs,
                          const std::function<std::chrono::milliseconds(std::int64_t)> &backoff);

} // namespace quorlan
