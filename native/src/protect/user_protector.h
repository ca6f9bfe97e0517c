#pragma once

#include "ffi/owned_bytes.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace quorlan::native {

// Protection of data for the current user: AES-256-GCM under the user's own
// key in "user.key" (mode 0600, folder 0700), made on first protect. An
// optional entropy is bound into the blob: it opens only with the same one.
//
// Blob: version byte 1, 12-byte nonce, ciphertext, 16-byte tag.
class UserProtector {
public:
    explicit UserProtector(std::optional<std::filesystem::path> keyFolder);

    // The user's key folder inside the XDG data home.
    static UserProtector forCurrentUser();

    // Throw FfiError: bad argument "input is larger than 4 GiB"; crypto
    // failure "protect failed: <reason>" or "unprotect failed: <reason>".
    OwnedBytes protect(std::span<const std::uint8_t> data,
                       std::span<const std::uint8_t> entropy = {}) const;
    OwnedBytes unprotect(std::span<const std::uint8_t> data,
                         std::span<const std::uint8_t> entropy = {}) const;

private:
    std::optional<std::filesystem::path> keyFolder_;
};

} // namespace quorlan::native
