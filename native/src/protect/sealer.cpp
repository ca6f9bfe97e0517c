/*
 * Turns plain bytes into one self-contained blob and back, storing a fresh random nonce in front
 * on each seal, so that opening needs only the key and the blob.
 */
#include "protect/sealer.h"

#include "ffi/ffi_error.h"
#include "platform/linux/os_random.h"
#include "protect/aes_gcm.h"

#include <cstdint>
#include <string>

namespace quorlan::native {

static_assert(Sealer::kOverhead == AesGcm::kNonceSize + AesGcm::kTagSize);

OwnedBytes Sealer::seal(const SecretKey &key, std::span<const std::uint8_t> plain) {
    // Guards the addition below: a size near SIZE_MAX would wrap round and give a buffer too small
    // for nonce, ciphertext and tag.
    if (plain.size() > SIZE_MAX - kOverhead)
        throw FfiError(Status::kBadArgument, "input is too large to seal");
    OwnedBytes sealed(plain.size() + kOverhead);
    const auto nonce = sealed.span().first(AesGcm::kNonceSize);
    osRandom(nonce);
    if (!AesGcm::encrypt(key, nonce, {}, plain, sealed.span().subspan(AesGcm::kNonceSize)))
        throw FfiError(Status::kCrypto, "AES-GCM encryption failed");
    return sealed;
}

OwnedBytes Sealer::open(const SecretKey &key, std::span<const std::uint8_t> sealed) {
    if (sealed.size() < kOverhead)
        throw FfiError(Status::kCrypto, "sealed data is " + std::to_string(sealed.size()) +
                                            " bytes, shorter than nonce + tag (" +
                                            std::to_string(kOverhead) + ")");
    // A 28-byte blob gives zero bytes here, the valid seal of empty input. When the tag check
    // fails, the throw keeps this buffer from the caller.
    OwnedBytes plain(sealed.size() - kOverhead);
    if (!AesGcm::decrypt(key, sealed.first(AesGcm::kNonceSize), {},
                         sealed.subspan(AesGcm::kNonceSize), plain.span()))
        throw FfiError(Status::kCrypto, "sealed data failed authentication (wrong key or altered)");
    return plain;
}

} // namespace quorlan::native
