#pragma once

#include "ffi/owned_bytes.h"
#include "protect/secret_key.h"

#include <cstdint>
#include <span>

namespace quorlan::native {

// The sealed form of stored values: 12-byte nonce, ciphertext, 16-byte tag,
// AES-256-GCM with no associated data; no header.
class Sealer {
public:
    static constexpr std::size_t kOverhead = 28;

    // Throws FfiError: system failure from the random source, crypto failure
    // "AES-GCM encryption failed".
    static OwnedBytes seal(const SecretKey &key, std::span<const std::uint8_t> plain);
    // Throws FfiError (crypto failure) for a short or unauthentic blob.
    static OwnedBytes open(const SecretKey &key, std::span<const std::uint8_t> sealed);
};

} // namespace quorlan::native
