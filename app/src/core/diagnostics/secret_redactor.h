#pragma once

#include <string>
#include <string_view>

namespace quorlan {

inline constexpr std::string_view kRedacted = "[redacted]";

// Replaces every secret in text by "[redacted]", left to right and without
// overlaps, before a log keeps it. Matched by hand in one pass: a regular
// expression's recursive matcher can exhaust the stack on a long token.
//
// - A JWT: "eyJ", token characters, ".", token characters, ".", token
//   characters ([A-Za-z0-9_-]); the whole token goes.
// - An authorization scheme and its credentials, the scheme in any case:
//   "Bearer" and whatever follows its blanks up to a blank or quote; "Basic"
//   and a following base64 run whose length is a multiple of 4 and that
//   holds a digit, "+", "/", "=" or an upper-case letter after its first
//   character (so "basic mode" stays). The scheme goes with its credentials.
// - The value of anything named for a secret: a name (any case, "_" and "-"
//   ignored) that ends in token, password, passwd, passphrase, secret,
//   accesscode, joincode, verifier or apikey, as a JSON member
//   ("name": value), a parameter (name=value) or a label (name: value). A
//   parameter named "code" is an authorization or join code too; a JSON
//   "code" is an error code and stays. The name stays and only the value
//   goes: a quoted value (" or ') becomes "[redacted]" in its quotes, a bare
//   one ends at a blank or one of & , ; } ] ) # " '.
std::string redactSecrets(std::string_view text);

} // namespace quorlan
