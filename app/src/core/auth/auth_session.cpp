/*
 * Holds a session as a value: changes go through copyWith(), which builds a new one, and storage
 * goes through toJson() and fromJson(). The expiry is not stored but worked out from the access
 * token on each call to expiresAt(), so a copy with a new token has the new expiry at once.
 */
#include "core/auth/auth_session.h"

#include "core/auth/token_claims.h"
#include "core/models/wire_timestamp.h"

#include <cmath>

namespace quorlan {

namespace {

// The "exp" claim as an instant; none when it is not a number or lies outside
// what an instant can hold (a forged or broken token must not overflow).
std::optional<Instant> expiryClaim(const std::string &token) {
    const auto claims = jwtClaims(token);
    if (!claims)
        return std::nullopt;
    const auto exp = claims->find("exp");
    if (exp == claims->end() || !exp->is_number())
        return std::nullopt;
    // Rounded to milliseconds to keep a fraction: 1700000000.5 becomes 1700000000500.
    const double millis = std::round(exp->get<double>() * 1000.0);
    // About 290 000 years either side of 1970: the range of Instant.
    constexpr double kLimit = 9.0e15;
    // Must come before the cast, which is undefined for a double that the integer cannot hold. NaN
    // needs the isfinite test, as it compares false with any limit.
    if (!std::isfinite(millis) || std::abs(millis) > kLimit)
        return std::nullopt;
    return Instant{std::chrono::milliseconds{static_cast<std::int64_t>(millis)}};
}

std::optional<std::int64_t> optionalInteger(const JsonReader &reader, std::string_view key) {
    if (!reader.has(key))
        return std::nullopt;
    const Json &value = reader.require(key);
    if (value.is_number_float()) {
        // Drops the fraction towards zero: 42.9 gives 42 and -42.9 gives -42. The limit of 9.2e18
        // lies just below the largest 64-bit integer, about 9.22e18, so the cast fits.
        const double number = std::trunc(value.get<double>());
        if (!std::isfinite(number) || std::abs(number) > 9.2e18)
            throw JsonFormatError("Expected an integer at " + reader.pathOf(key));
        return static_cast<std::int64_t>(number);
    }
    return reader.optInt(key);
}

} // namespace

AuthSession::AuthSession(std::string access, std::string refresh, Instant obtainedAt,
                         std::optional<std::int64_t> userId, std::optional<std::string> displayName)
    : access_(std::move(access))
    , refresh_(std::move(refresh))
    , obtainedAt_(obtainedAt)
    , userId_(userId)
    , displayName_(std::move(displayName)) {}

Instant AuthSession::expiresAt() const {
    if (const auto expiry = expiryClaim(access_))
        return *expiry;
    return obtainedAt_ + kFallbackLifetime;
}

AuthSession AuthSession::copyWith(const AuthSessionChanges &changes) const {
    // The last two fields are optional in the session itself, so they are chosen as whole
    // optionals and may stay absent when neither side has a value.
    return AuthSession(changes.access.value_or(access_), changes.refresh.value_or(refresh_),
                       changes.obtainedAt.value_or(obtainedAt_),
                       changes.userId ? changes.userId : userId_,
                       changes.displayName ? changes.displayName : displayName_);
}

Json AuthSession::toJson() const {
    Json json = Json::object();
    json["access"] = access_;
    json["refresh"] = refresh_;
    json["obtained_at"] = formatTimestampMicros(obtainedAt_);
    json["user_id"] = userId_ ? Json(*userId_) : Json(nullptr);
    json["display_name"] = displayName_ ? Json(*displayName_) : Json(nullptr);
    return json;
}

// A missing or mistyped field throws before a session exists, so no half-filled one gets out.
AuthSession AuthSession::fromJson(const Json &json) {
    const JsonReader reader = JsonReader::of(json);
    return AuthSession(reader.string("access"), reader.string("refresh"),
                       reader.timestamp("obtained_at"), optionalInteger(reader, "user_id"),
                       reader.optString("display_name"));
}

std::string AuthSession::toString() const {
    return "AuthSession(user " + (userId_ ? std::to_string(*userId_) : std::string("none")) +
           ", obtained " + formatTimestampMicros(obtainedAt_) + ")";
}

} // namespace quorlan
