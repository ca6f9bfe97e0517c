/*
 * Provides the data key, kept on disk only in a form wrapped by the user's protector. The cache
 * finds the folder, loads or creates the key file once, and afterwards answers from memory.
 * Wrapping and unwrapping pass the same entropy bytes, which ties the two directions together.
 */
#include "protect/data_key.h"

#include "ffi/ffi_error.h"
#include "platform/linux/os_random.h"
#include "platform/linux/xdg_paths.h"
#include "util/fd_io.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace quorlan::native {
namespace {

constexpr std::string_view kKeyFileName = "key.bin";
// Binds key.bin to this use of the user's protection: another blob of the
// same user does not pass for a data key.
constexpr std::string_view kEntropy = "quorlan.data-key.v1.0";
static_assert(kEntropy.size() == 21);

std::span<const std::uint8_t> entropy() {
    return {reinterpret_cast<const std::uint8_t *>(kEntropy.data()), kEntropy.size()};
}

SecretKey unprotectDataKey(std::span<const std::uint8_t> blob, const UserProtector &protector) {
    const OwnedBytes plain = protector.unprotect(blob, entropy());
    // Checked before the copy, which reads exactly kSize bytes.
    if (plain.size() != SecretKey::kSize)
        throw FfiError(Status::kCrypto, std::string(kKeyFileName) + " holds a " +
                                            std::to_string(plain.size()) + "-byte key, expected " +
                                            std::to_string(SecretKey::kSize));
    SecretKey key;
    std::memcpy(key.bytes.data(), plain.data(), SecretKey::kSize);
    return key;
}

} // namespace

std::optional<std::filesystem::path> dataDir() {
    // A configured folder is used as it stands; the "Quorlan" subfolder is added only under the
    // XDG data home.
    if (const char *configured = std::getenv("QUORLAN_DATA_DIR");
        configured != nullptr && configured[0] != '\0')
        return std::filesystem::path(configured);
    if (std::optional<std::filesystem::path> dataHome = xdgDataHome())
        return *dataHome / "Quorlan";
    return std::nullopt;
}

OwnedBytes protectDataKey(std::span<const std::uint8_t> key, const UserProtector &protector) {
    return protector.protect(key, entropy());
}

SecretKey loadOrCreateDataKey(const std::filesystem::path &folder, const UserProtector &protector,
                              LinkFunction linkFile) {
    const std::filesystem::path path = folder / kKeyFileName;
    // An existing file is either used or fails with an exception; it is never replaced by a new
    // key, which could not open data sealed under the old one.
    if (const std::optional<OwnedBytes> existing = readKeyFile(path))
        return unprotectDataKey(existing->span(), protector);

    makeFolders(folder);
    SecretKey fresh;
    osRandom(fresh.bytes);
    const OwnedBytes blob = protectDataKey(fresh.bytes, protector);
    KeyPublication publication = publishFirstWins(path, blob.span(), linkFile);
    // If another creator published first, its key is unwrapped and the fresh one dropped, so both
    // sides end up with the same key.
    return publication.won ? fresh : unprotectDataKey(publication.winner.span(), protector);
}

SecretKey DataKeyCache::get() {
    // Held through the load, so concurrent first callers wait for one result. If loading throws,
    // key_ stays empty and the next call tries again.
    std::lock_guard lock(mutex_);
    if (key_)
        return *key_;
    const std::optional<std::filesystem::path> folder = dataDir();
    if (!folder)
        throw FfiError(Status::kSystem,
                       std::string("no data folder: QUORLAN_DATA_DIR, ") + kNoDataHome);
    // Once this is set, later changes to the environment or the key file go unnoticed by this
    // cache.
    key_ = loadOrCreateDataKey(*folder, UserProtector::forCurrentUser());
    return *key_;
}

DataKeyCache &DataKeyCache::process() {
    // Built on first use; the language makes that initialisation thread-safe.
    static DataKeyCache cache;
    return cache;
}

} // namespace quorlan::native
