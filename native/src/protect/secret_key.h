#pragma once

#include <array>
#include <cstdint>
#include <openssl/crypto.h>

namespace quorlan::native {

// A 256-bit key that wipes itself when it goes away.
struct SecretKey {
    static constexpr std::size_t kSize = 32;

    SecretKey() = default;
    SecretKey(const SecretKey &) = default;
    SecretKey &operator=(const SecretKey &) = default;
    ~SecretKey() { OPENSSL_cleanse(bytes.data(), bytes.size()); }

    std::array<std::uint8_t, kSize> bytes{};
};

} // namespace quorlan::native
