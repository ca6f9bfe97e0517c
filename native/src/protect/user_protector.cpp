/*
 * Encrypts data under a key file that belongs to the user, and opens it again. Both directions
 * check the input sizes first, then work inside a wrapper that turns inner failures into crypto
 * failures with a prefix. They fetch the key from disk on each call, so the object holds only the
 * folder and no key. The entropy goes in as associated data: it is authenticated but not stored in
 * the blob, so the caller must supply it again. Protecting may create the key file; unprotecting
 * only reads it.
 */
#include "protect/user_protector.h"

#include "ffi/ffi_error.h"
#include "platform/linux/os_random.h"
#include "platform/linux/xdg_paths.h"
#include "protect/aes_gcm.h"
#include "protect/key_file.h"
#include "util/fd_io.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quorlan::native {
namespace {

constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kHeaderSize = 1 + AesGcm::kNonceSize;
// 1 + 12 + 16 = 29 bytes, which is the whole blob for empty data; 5 bytes of data give a blob of
// 34.
constexpr std::size_t kOverhead = kHeaderSize + AesGcm::kTagSize;
constexpr std::uint64_t kMaxInput = 0xFFFFFFFFull;
constexpr std::string_view kKeyFileName = "user.key";
constexpr std::string_view kAadLabel = "quorlan user protection v1";

enum class KeyUse { kProtect, kUnprotect };

void checkLength(std::span<const std::uint8_t> data, std::span<const std::uint8_t> entropy) {
    if (data.size() > kMaxInput || entropy.size() > kMaxInput)
        throw FfiError(Status::kBadArgument, "input is larger than 4 GiB");
}

std::vector<std::uint8_t> aadFor(std::span<const std::uint8_t> entropy) {
    std::vector<std::uint8_t> aad(kAadLabel.begin(), kAadLabel.end());
    // The label and this zero byte are authenticated with each blob, so changing either makes
    // existing blobs fail to open. Without entropy the result is 27 bytes long; 4 bytes of entropy
    // make it 31.
    aad.push_back(0);
    aad.insert(aad.end(), entropy.begin(), entropy.end());
    return aad;
}

SecretKey keyFromBytes(std::span<const std::uint8_t> bytes) {
    // A key file of another length, an empty one included, is an error and stays in place: putting
    // a new key there would leave earlier blobs impossible to open.
    if (bytes.size() != SecretKey::kSize)
        throw FfiError(Status::kSystem, std::string(kKeyFileName) + " holds " +
                                            std::to_string(bytes.size()) + " bytes, expected " +
                                            std::to_string(SecretKey::kSize));
    SecretKey key;
    std::memcpy(key.bytes.data(), bytes.data(), SecretKey::kSize);
    return key;
}

// The user's key; made and published on first protect, never on unprotect.
SecretKey userKey(const std::optional<std::filesystem::path> &folder, KeyUse use) {
    if (!folder)
        throw FfiError(Status::kSystem, std::string("no folder for the user key: ") + kNoDataHome);
    const std::filesystem::path path = *folder / kKeyFileName;
    if (const std::optional<OwnedBytes> existing = readKeyFile(path))
        return keyFromBytes(existing->span());
    if (use == KeyUse::kUnprotect)
        throw FfiError(Status::kSystem, "this user has no protection key yet");
    makeFolders(*folder);
    SecretKey fresh;
    osRandom(fresh.bytes);
    KeyPublication publication = publishFirstWins(path, fresh.bytes);
    // Another process may have published its key since the read above. The loser must adopt that
    // key, because data protected under its own unpublished one could not be opened later.
    return publication.won ? fresh : keyFromBytes(publication.winner.span());
}

// Every failure of protection is reported as one crypto failure with its
// cause, as callers only need to know that the blob could not be made/opened.
template <typename Step> OwnedBytes asCryptoFailure(const char *prefix, Step step) {
    try {
        return step();
    } catch (const FfiError &error) {
        // A bad argument keeps its status and its message without the prefix. Exceptions of other
        // types, such as a failed allocation, are not caught here.
        if (error.status() == Status::kBadArgument)
            throw;
        throw FfiError(Status::kCrypto, std::string(prefix) + error.what());
    }
}

} // namespace

UserProtector::UserProtector(std::optional<std::filesystem::path> keyFolder)
    : keyFolder_(std::move(keyFolder)) {}

UserProtector UserProtector::forCurrentUser() {
    std::optional<std::filesystem::path> dataHome = xdgDataHome();
    if (dataHome)
        *dataHome /= "quorlan-protect";
    return UserProtector(std::move(dataHome));
}

OwnedBytes UserProtector::protect(std::span<const std::uint8_t> data,
                                  std::span<const std::uint8_t> entropy) const {
    checkLength(data, entropy);
    return asCryptoFailure("protect failed: ", [&] {
        const SecretKey key = userKey(keyFolder_, KeyUse::kProtect);
        OwnedBytes blob(data.size() + kOverhead);
        blob.data()[0] = kVersion;
        const auto nonce = blob.span().subspan(1, AesGcm::kNonceSize);
        osRandom(nonce);
        if (!AesGcm::encrypt(key, nonce, aadFor(entropy), data, blob.span().subspan(kHeaderSize)))
            throw FfiError(Status::kCrypto, "AES-GCM encryption failed");
        return blob;
    });
}

OwnedBytes UserProtector::unprotect(std::span<const std::uint8_t> data,
                                    std::span<const std::uint8_t> entropy) const {
    checkLength(data, entropy);
    return asCryptoFailure("unprotect failed: ", [&] {
        // The size is tested first, so data[0] is read only when it exists. The test also comes
        // before the key is fetched, so foreign data gets this message even when the user has no
        // key.
        if (data.size() < kOverhead || data[0] != kVersion)
            throw FfiError(Status::kCrypto, "the data is not protected data of this system");
        const SecretKey key = userKey(keyFolder_, KeyUse::kUnprotect);
        OwnedBytes plain(data.size() - kOverhead);
        // Other entropy than at protection changes the associated data, so it fails the tag check
        // just as a wrong key does.
        if (!AesGcm::decrypt(key, data.subspan(1, AesGcm::kNonceSize), aadFor(entropy),
                             data.subspan(kHeaderSize), plain.span()))
            throw FfiError(Status::kCrypto, "the data was protected by another user or altered");
        return plain;
    });
}

} // namespace quorlan::native
