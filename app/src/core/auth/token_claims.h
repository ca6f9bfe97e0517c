#pragma once

#include "core/models/json_reader.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorlan {

// The claims of a JWT: its middle part decoded as base64url (standard-alphabet
// characters and missing padding accepted) and read as a JSON object. None
// for a token without exactly three dot-separated parts, for a middle part
// that does not decode, and for JSON that is not an object. The signature is
// not checked: the backend does that; the app only reads hints.
std::optional<Json> jwtClaims(std::string_view token);

// The token's "user_id" claim: an integer as it is, a text that spells an
// integer parsed; none for anything else and for a token without claims.
std::optional<std::int64_t> accessTokenUserId(std::string_view token);

} // namespace quorlan
