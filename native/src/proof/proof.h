#pragma once

#include "lock/lock_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorlan::native {

// The built-in proof key, "<key id>:<hex key>", or a bare hex key under the
// key id "dev1".
struct ProofKey {
    std::string keyId;
    std::string keyHex;

    // None when the text is blank or either side of the ":" is.
    static std::optional<ProofKey> parse(std::string_view text);
};

// The proof format label; the backend checks the same one.
inline constexpr std::string_view kProofLabel = "quorlan.lockproof.v01";
static_assert(kProofLabel.size() == 21);

// HMAC-SHA256 under key over the label, the attempt, the nonce, the version
// and the pre-check report, one per line, as 64 lower-case hex digits.
// Throws FfiError (no proof key) when the key is not hex.
std::string proofMac(const ProofKey &key, std::int64_t attempt, std::string_view nonce,
                     std::string_view appVersion, std::string_view precheckJson);

// The LockdownProof JSON for the lockdown in force in state, under the key
// text. Throws FfiError: not locked, not initialised, no proof key, or the
// JSON writer's failure.
std::string buildProof(const LockState &state, std::string_view keyText, std::int64_t attempt,
                       std::string_view nonce);

} // namespace quorlan::native
