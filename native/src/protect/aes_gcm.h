#pragma once

#include "protect/secret_key.h"

#include <cstdint>
#include <span>

namespace quorlan::native {

// One AES-256-GCM pass with a 96-bit nonce and a 128-bit tag.
class AesGcm {
public:
    static constexpr std::size_t kNonceSize = 12;
    static constexpr std::size_t kTagSize = 16;

    // Writes the ciphertext of plain followed by the tag into out, which is
    // exactly plain.size() + kTagSize long. False when OpenSSL fails.
    static bool encrypt(const SecretKey &key, std::span<const std::uint8_t> nonce,
                        std::span<const std::uint8_t> aad, std::span<const std::uint8_t> plain,
                        std::span<std::uint8_t> out);

    // Reverses encrypt: sealed is the ciphertext followed by the tag; out is
    // sealed.size() - kTagSize long. False when the tag does not match.
    static bool decrypt(const SecretKey &key, std::span<const std::uint8_t> nonce,
                        std::span<const std::uint8_t> aad, std::span<const std::uint8_t> sealed,
                        std::span<std::uint8_t> out);
};

} // namespace quorlan::native
