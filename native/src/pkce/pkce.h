#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quorlan::native {

// A proof-key pair for an authorization-code exchange (RFC 7636, S256).
struct PkcePair {
    std::string verifier;  // base64url of 32 random bytes: 43 characters
    std::string challenge; // base64url of SHA-256 over the verifier text

    // Throws FfiError (system failure) when the random source fails.
    static PkcePair generate();
    // The S256 challenge of a verifier.
    static std::string challengeFor(const std::string &verifier);
};

// Base64url (RFC 4648, section 5) without "=" padding.
std::string base64UrlNoPadding(std::span<const std::uint8_t> bytes);

} // namespace quorlan::native
