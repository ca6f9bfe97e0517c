/*
 * Seals and opens byte buffers with AES-256-GCM through OpenSSL's EVP interface. Both directions
 * check the sizes, set up a fresh context with key and nonce, feed the additional data, and then
 * stream the body in chunks. They differ at the end: encryption reads the tag out after
 * finalising, while decryption must supply the tag before finalising, which is where it is
 * compared. Failures of every kind, wrong sizes included, come back as false. The caller picks the
 * nonce and must not repeat it under the same key.
 */
#include "protect/aes_gcm.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <openssl/evp.h>

namespace quorlan::native {
namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// OpenSSL takes int lengths; larger inputs go through in chunks.
constexpr std::size_t kChunk = std::size_t{1} << 30;

CipherContext newContext() {
    return {EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
}

// Runs update over the input piece by piece; 2.5 GiB goes through as 1, 1 and 0.5 GiB, each length
// fitting an int. Empty input makes no call and succeeds. GCM yields as many bytes as it takes, so
// any other count is a failure and offsets match on both sides.
template <typename Update>
bool updateInChunks(Update update, std::span<const std::uint8_t> in, std::uint8_t *out) {
    for (std::size_t offset = 0; offset < in.size(); offset += kChunk) {
        const int length = static_cast<int>(std::min(kChunk, in.size() - offset));
        int produced = 0;
        if (update(out + offset, &produced, in.data() + offset, length) != 1 || produced != length)
            return false;
    }
    return true;
}

// A null output pointer tells OpenSSL that the bytes are authenticated only. This has to happen
// before any body data. The data goes in with a single call, which is why the callers refuse sizes
// above INT_MAX.
bool addAad(EVP_CIPHER_CTX *context, std::span<const std::uint8_t> aad, bool encrypting) {
    if (aad.empty())
        return true;
    int ignored = 0;
    const int length = static_cast<int>(aad.size());
    return (encrypting ? EVP_EncryptUpdate(context, nullptr, &ignored, aad.data(), length)
                       : EVP_DecryptUpdate(context, nullptr, &ignored, aad.data(), length)) == 1;
}

} // namespace

bool AesGcm::encrypt(const SecretKey &key, std::span<const std::uint8_t> nonce,
                     std::span<const std::uint8_t> aad, std::span<const std::uint8_t> plain,
                     std::span<std::uint8_t> out) {
    // The nonce length is never passed to OpenSSL, so it must equal GCM's default of 12 bytes.
    if (nonce.size() != kNonceSize || out.size() != plain.size() + kTagSize || aad.size() > INT_MAX)
        return false;
    CipherContext context = newContext();
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(),
                           nonce.data()) != 1 ||
        !addAad(context.get(), aad, true))
        return false;
    const auto update = [&](std::uint8_t *to, int *produced, const std::uint8_t *from, int length) {
        return EVP_EncryptUpdate(context.get(), to, produced, from, length);
    };
    int finalLength = 0;
    // The order is fixed: the tag exists only once finalising has succeeded. Finalising adds no
    // bytes in GCM, so the tag starts right after the ciphertext.
    return updateInChunks(update, plain, out.data()) &&
           EVP_EncryptFinal_ex(context.get(), out.data() + plain.size(), &finalLength) == 1 &&
           finalLength == 0 &&
           EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                               out.data() + plain.size()) == 1;
}

bool AesGcm::decrypt(const SecretKey &key, std::span<const std::uint8_t> nonce,
                     std::span<const std::uint8_t> aad, std::span<const std::uint8_t> sealed,
                     std::span<std::uint8_t> out) {
    // The minimum size is tested before the subtraction, which would wrap around for shorter
    // input. A 20-byte sealed buffer holds 4 bytes of ciphertext and the 16-byte tag; exactly 16
    // bytes means an empty plaintext.
    if (nonce.size() != kNonceSize || sealed.size() < kTagSize ||
        out.size() != sealed.size() - kTagSize || aad.size() > INT_MAX)
        return false;
    const auto ciphertext = sealed.first(out.size());
    const auto tag = sealed.last(kTagSize);
    CipherContext context = newContext();
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(),
                           nonce.data()) != 1 ||
        !addAad(context.get(), aad, false))
        return false;
    const auto update = [&](std::uint8_t *to, int *produced, const std::uint8_t *from, int length) {
        return EVP_DecryptUpdate(context.get(), to, produced, from, length);
    };
    // The tag is copied because OpenSSL's control call takes a mutable pointer.
    std::uint8_t expectedTag[kTagSize];
    std::copy(tag.begin(), tag.end(), expectedTag);
    int finalLength = 0;
    // The plaintext is already in out when the final call compares the tag, so after false the
    // contents of out must not be used.
    return updateInChunks(update, ciphertext, out.data()) &&
           EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, expectedTag) == 1 &&
           EVP_DecryptFinal_ex(context.get(), out.data() + out.size(), &finalLength) == 1;
}

} // namespace quorlan::native
