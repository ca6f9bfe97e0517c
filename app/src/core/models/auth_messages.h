#pragma once

#include "core/models/wire_record.h"

#include <optional>
#include <ostream>
#include <string>

namespace quorlan {

// The password sign-in. Written only.
struct AuthLoginRequest {
    std::string identifier{}; // account name as typed: e-mail, user name or telephone
    std::string password{};

    // "AuthLoginRequest(<identifier>, ***)": safe to log.
    std::string toString() const;

    static constexpr auto fields = std::tuple{
        field("identifier", &AuthLoginRequest::identifier),
        field("password", &AuthLoginRequest::password, kSecret),
    };
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};
std::ostream &operator<<(std::ostream &out, const AuthLoginRequest &request);

// Reply of the sign-in and of the token refresh.
struct AuthTokens {
    std::optional<bool> ok{};
    std::string access{};
    std::string refresh{}; // replaces the old refresh token

    static constexpr auto fields = std::tuple{
        field("ok", &AuthTokens::ok, kLeftOutWhenAbsent),
        field("access", &AuthTokens::access, kSecret),
        field("refresh", &AuthTokens::refresh, kSecret),
    };
    static AuthTokens fromJson(const JsonReader &r) { return readRecord<AuthTokens>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// The token refresh. Written only.
struct RefreshRequest {
    std::string refresh{};

    static constexpr auto fields = std::tuple{
        field("refresh", &RefreshRequest::refresh, kSecret),
    };
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

} // namespace quorlan
