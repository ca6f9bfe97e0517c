/*
 * Turns a failed send into a decision without touching the store or the sender. The decision
 * starts from the row's counts and the error's text, and the first matching rule adjusts it and
 * returns. A transient refusal waits as long as the server asks, or else for the backoff
 * function's delay, which the sender takes from retryBackoff.
 */
#include "exam/engine/outbox/retry_rule.h"

#include <algorithm>
#include <cmath>

namespace quorlan {

std::chrono::milliseconds retryBackoff(std::int64_t tries, std::mt19937_64 &random) {
    // Try 4 takes index 3, so 8 s spread over 6.4 to 9.6 s. Counts below 1 use the first step,
    // counts above 6 the last.
    const auto index = static_cast<std::size_t>(
        std::clamp<std::int64_t>(tries - 1, 0, static_cast<std::int64_t>(kRetrySteps.size()) - 1));
    const double factor = 0.8 + 0.4 * std::uniform_real_distribution<double>(0.0, 1.0)(random);
    const double delay = static_cast<double>(kRetrySteps[index].count()) * factor;
    return std::chrono::milliseconds{std::llround(delay)};
}

RetryDecision decideRetry(const ApiException &error, const OutboxItem &row, AttemptKind kind,
                          std::optional<std::int64_t> serverFailureLimit, std::int64_t nowMs,
                          const std::function<std::chrono::milliseconds(std::int64_t)> &backoff) {
    RetryDecision decision;
    decision.tries = row.tries;
    decision.serverFailures = row.serverFailures;
    decision.lastError = error.toString();

    if (dynamic_cast<const UpdateRequired *>(&error)) {
        decision.failure = OutboxFailure::held;
        decision.lastError = "update_required";
        decision.holds = true;
        return decision;
    }
    if (const auto *refusal = dynamic_cast<const ApiError *>(&error)) {
        const ApiErrorBody &body = refusal->body();
        const std::int64_t status = refusal->status();
        if (kind == AttemptKind::midterm && body.reason && body.desktopRequired.value_or(false)) {
            decision.failure = OutboxFailure::held;
            decision.lastError = body.code.value_or(*body.reason);
            decision.holds = true;
            return decision;
        }
        if (status == 409 && refusal->code() == "module_not_expired") {
            decision.failure = OutboxFailure::notExpired;
            decision.lastError = "module_not_expired";
            // A server delay of 4000 ms gives now plus 4250, and no delay gives now plus 1250. The
            // counts stay as they were.
            decision.nextAtMs =
                nowMs + refusal->retryAfterMs().value_or(1000) + kNotExpiredMarginMs;
            return decision;
        }
        const bool serverError = status >= 500;
        if (serverError || status == 408 || status == 429 || status == 401) {
            decision.tries = row.tries + 1;
            decision.serverFailures = row.serverFailures + (serverError ? 1 : 0);
            // With a limit of 6, a row at 5 server failures is parked by its next 5xx. A 408, 429
            // or 401 adds a try but no server failure, so it cannot park the row.
            if (serverFailureLimit && serverError &&
                decision.serverFailures >= *serverFailureLimit) {
                decision.failure = OutboxFailure::parked;
                decision.state = OutboxState::parked;
                return decision;
            }
            const auto wait =
                refusal->retryAfter() ? *refusal->retryAfter() : backoff(decision.tries);
            decision.failure = OutboxFailure::retrying;
            decision.nextAtMs = nowMs + wait.count();
            return decision;
        }
        // Refused for good: the row is set aside so the lane moves on.
        decision.failure = OutboxFailure::dead;
        decision.state = OutboxState::dead;
        return decision;
    }
    // Any other exception type lands here. It adds no server failure, so a lost connection never
    // parks a row.
    decision.failure = OutboxFailure::network;
    decision.tries = row.tries + 1;
    decision.nextAtMs = nowMs + backoff(decision.tries).count();
    return decision;
}

} // namespace quorlan
