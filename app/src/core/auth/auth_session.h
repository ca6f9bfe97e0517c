#pragma once

#include "core/clock/instant.h"
#include "core/models/json_reader.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace quorlan {

// The replacements for AuthSession::copyWith; an absent value keeps the old
// one, so a value cannot be cleared this way.
struct AuthSessionChanges {
    std::optional<std::string> access{};
    std::optional<std::string> refresh{};
    std::optional<Instant> obtainedAt{};
    std::optional<std::int64_t> userId{};
    std::optional<std::string> displayName{};
};

// A signed-in student: the backend's tokens, when they arrived, and who the
// student is. Immutable. Its printable form never shows the tokens.
class AuthSession {
public:
    // Without an "exp" claim the access token counts as valid this long.
    static constexpr std::chrono::seconds kFallbackLifetime{10800};

    AuthSession(std::string access, std::string refresh, Instant obtainedAt,
                std::optional<std::int64_t> userId = std::nullopt,
                std::optional<std::string> displayName = std::nullopt);

    const std::string &access() const { return access_; }
    const std::string &refresh() const { return refresh_; }
    Instant obtainedAt() const { return obtainedAt_; }
    const std::optional<std::int64_t> &userId() const { return userId_; }
    const std::optional<std::string> &displayName() const { return displayName_; }

    // The access token's "exp" claim (seconds, a fraction allowed), else
    // obtainedAt plus three hours.
    Instant expiresAt() const;

    AuthSession copyWith(const AuthSessionChanges &changes) const;

    // {"access", "refresh", "obtained_at", "user_id", "display_name"}, in this
    // order; the instant in UTC with microseconds only when not zero, absent
    // values as null.
    Json toJson() const;
    // "access", "refresh" and "obtained_at" are required texts; "user_id" is
    // an optional number (a fraction is dropped), "display_name" an optional
    // text. Throws JsonFormatError.
    static AuthSession fromJson(const Json &json);

    // "AuthSession(user <id>, obtained <instant>)": safe to log.
    std::string toString() const;

    bool operator==(const AuthSession &) const = default;

private:
    std::string access_;
    std::string refresh_;
    Instant obtainedAt_;
    std::optional<std::int64_t> userId_;
    std::optional<std::string> displayName_;
};

} // namespace quorlan
