/*
 * Pins down how a failed send becomes a retry decision and how long the backoff waits. The first
 * test runs a table of errors through decideRetry() with a fixed present and a stub backoff, so
 * each due time can be written as an exact sum. The second draws from retryBackoff() itself and
 * checks the bounds of its random spread.
 */
#include "core/models/json_reader.h"
#include "exam/engine/outbox/retry_rule.h"

#include <gtest/gtest.h>
#include <memory>

namespace quorlan {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kNow = 1'000'000;

// The body goes through the JSON reader, so a row can set its code, reason or retry_after_ms.
// retryAfter stands apart as the header's delay, which lets a row give both and show which one
// wins.
ApiError refusal(std::int64_t status, const char *body,
                 std::optional<std::chrono::milliseconds> retryAfter = std::nullopt) {
    return ApiError(status, readJsonText<ApiErrorBody>(body), retryAfter);
}

TEST(RetryRuleTest, EachFailureIsClassifiedByTheFirstRuleThatMatches) {
    struct Case {
        const char *name;
        std::shared_ptr<ApiException> error;
        AttemptKind kind;
        std::int64_t serverFailures; // before this failure
        RetryDecision expected;
    };
    // Without a limit a midterm keeps retrying however many server failures it has; a practice
    // attempt parks when the count, this failure included, reaches 6.
    const auto limit = [](AttemptKind kind) {
        return kind == AttemptKind::pastpaper ? std::optional<std::int64_t>(6) : std::nullopt;
    };
    const std::string e503 = refusal(503, "{}").toString();
    // Rows start at 3 tries, so an expected 4 means the failure counted as a try and a 3 that it
    // did not. Due times show their source: 2250 is the body's 2000 ms plus 250, not the header's
    // 9 s; 5000 is the 429's header; 8000 is the stub backoff. With 4 earlier server failures a
    // 503 makes 5 and is retried; with 5 it makes 6 and parks.
    const Case cases[] = {
        {"update required",
         std::make_shared<UpdateRequired>("0.4.0", std::nullopt, "", std::nullopt),
         AttemptKind::pastpaper,
         2,
         {OutboxFailure::held, OutboxState::pending, "update_required", 0, 3, 2, true}},
        {"midterm desktop session refused, code stored",
         std::make_shared<ApiError>(refusal(
             403, R"({"code":"desktop_session_invalid","reason":"x","desktop_required":true})")),
         AttemptKind::midterm,
         0,
         {OutboxFailure::held, OutboxState::pending, "desktop_session_invalid", 0, 3, 0, true}},
        {"midterm desktop session missing, reason stored",
         std::make_shared<ApiError>(
             refusal(403, R"({"reason":"desktop_required","desktop_required":true})")),
         AttemptKind::midterm,
         0,
         {OutboxFailure::held, OutboxState::pending, "desktop_required", 0, 3, 0, true}},
        {"the same refusal of a practice attempt is dead",
         std::make_shared<ApiError>(
             refusal(403, R"({"reason":"desktop_required","desktop_required":true})")),
         AttemptKind::pastpaper,
         0,
         {OutboxFailure::dead, OutboxState::dead,
          refusal(403, R"({"reason":"desktop_required","desktop_required":true})").toString(), 0, 3,
          0, false}},
        {"module not expired, body delay before header",
         std::make_shared<ApiError>(
             refusal(409, R"({"code":"module_not_expired","retry_after_ms":2000})", 9s)),
         AttemptKind::pastpaper,
         1,
         {OutboxFailure::notExpired, OutboxState::pending, "module_not_expired", kNow + 2250, 3, 1,
          false}},
        {"module not expired, no delay given",
         std::make_shared<ApiError>(refusal(409, R"({"code":"module_not_expired"})")),
         AttemptKind::midterm,
         0,
         {OutboxFailure::notExpired, OutboxState::pending, "module_not_expired", kNow + 1250, 3, 0,
          false}},
        {"429 waits out its Retry-After header",
         std::make_shared<ApiError>(refusal(429, "{}", 5s)),
         AttemptKind::pastpaper,
         0,
         {OutboxFailure::retrying, OutboxState::pending, refusal(429, "{}").toString(), kNow + 5000,
          4, 0, false}},
        {"503 of a practice attempt below the limit",
         std::make_shared<ApiError>(refusal(503, "{}")),
         AttemptKind::pastpaper,
         4,
         {OutboxFailure::retrying, OutboxState::pending, e503, kNow + 8000, 4, 5, false}},
        {"the sixth 503 of a practice attempt parks it",
         std::make_shared<ApiError>(refusal(503, "{}")),
         AttemptKind::pastpaper,
         5,
         {OutboxFailure::parked, OutboxState::parked, e503, 0, 4, 6, false}},
        {"a midterm is never parked",
         std::make_shared<ApiError>(refusal(503, "{}")),
         AttemptKind::midterm,
         40,
         {OutboxFailure::retrying, OutboxState::pending, e503, kNow + 8000, 4, 41, false}},
        {"408 and 401 are retried without a server failure",
         std::make_shared<ApiError>(refusal(401, "{}")),
         AttemptKind::pastpaper,
         5,
         {OutboxFailure::retrying, OutboxState::pending, refusal(401, "{}").toString(), kNow + 8000,
          4, 5, false}},
        {"404 is refused for good",
         std::make_shared<ApiError>(refusal(404, "{}")),
         AttemptKind::pastpaper,
         0,
         {OutboxFailure::dead, OutboxState::dead, refusal(404, "{}").toString(), 0, 3, 0, false}},
        {"409 of another code is refused for good",
         std::make_shared<ApiError>(refusal(409, R"({"code":"state_conflict"})")),
         AttemptKind::midterm,
         0,
         {OutboxFailure::dead, OutboxState::dead,
          refusal(409, R"({"code":"state_conflict"})").toString(), 0, 3, 0, false}},
        {"no connection",
         std::make_shared<NetworkError>(NetworkError::kNoConnection),
         AttemptKind::pastpaper,
         2,
         {OutboxFailure::network, OutboxState::pending,
          NetworkError(NetworkError::kNoConnection).toString(), kNow + 8000, 4, 2, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OutboxItem row;
        row.tries = 3;
        row.serverFailures = c.serverFailures;
        std::int64_t askedTries = 0;
        // The stub answers 8000 whatever it is asked and notes the try count it was given, so both
        // the use of the backoff and its argument can be checked.
        const RetryDecision decision =
            decideRetry(*c.error, row, c.kind, limit(c.kind), kNow, [&](std::int64_t tries) {
                askedTries = tries;
                return std::chrono::milliseconds{8000};
            });
        EXPECT_EQ(decision, c.expected) << decision.lastError;
        // Checked just where the backoff sets the due time: 3 earlier tries plus this one make 4.
        // The 429 row is retrying too, but is due at kNow + 5000 and so is left out.
        if (decision.failure == OutboxFailure::network ||
            (decision.failure == OutboxFailure::retrying && c.expected.nextAtMs == kNow + 8000)) {
            EXPECT_EQ(askedTries, 4);
        }
    }
}

TEST(RetryRuleTest, TheBackoffSpreadsEachStepOverFourFifthsToSixFifths) {
    std::mt19937_64 random(7);
    // Tries 0 and 1 share the 1000 ms step, which then doubles up to 16000 at 5; at 6 doubling
    // would give 32000, so the cap of 30000 applies. The 40 checks that a large count stays at the
    // cap.
    const std::pair<std::int64_t, std::int64_t> steps[] = {
        {0, 1000}, {1, 1000}, {2, 2000}, {3, 4000}, {4, 8000}, {5, 16000}, {6, 30000}, {40, 30000}};
    for (const auto &[tries, step] : steps) {
        SCOPED_TRACE(tries);
        for (int draw = 0; draw < 200; ++draw) {
            const auto delay = retryBackoff(tries, random).count();
            // For 3 tries the step is 4000, so a draw must lie from 3200 to 4800. The spread also
            // applies at the cap, which allows up to 36000.
            EXPECT_GE(delay, step * 8 / 10);
            EXPECT_LE(delay, step * 12 / 10);
        }
    }
}

} // namespace
} // namespace quorlan
