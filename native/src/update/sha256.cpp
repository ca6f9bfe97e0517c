/*
 * Computes SHA-256 through OpenSSL's EVP interface, either over pieces passed to update() or over
 * a whole file read in blocks. One context carries the running state from the constructor to
 * hexDigest(), which ends it. OpenSSL failures throw std::runtime_error, file failures
 * std::system_error.
 */
#include "update/sha256.h"

#include "util/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <openssl/evp.h>
#include <stdexcept>
#include <system_error>

namespace quorlan::native {

struct Sha256::Context {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest{EVP_MD_CTX_new(),
                                                                   &EVP_MD_CTX_free};
};

// The null check comes first, so a failed allocation is never passed to EVP_DigestInit_ex.
Sha256::Sha256()
    : context_(std::make_unique<Context>()) {
    if (!context_->digest || EVP_DigestInit_ex(context_->digest.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
}

// Defined here because destroying the unique_ptr needs the complete Context, which the header only
// declares.
Sha256::~Sha256() = default;

void Sha256::update(std::string_view data) {
    if (EVP_DigestUpdate(context_->digest.get(), data.data(), data.size()) != 1)
        throw std::runtime_error("SHA-256 failed");
}

// Call this once, last: finalizing ends the context, and OpenSSL allows no further update without
// a new init.
std::string Sha256::hexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_->digest.get(), digest, &length) != 1)
        throw std::runtime_error("SHA-256 failed");
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0xAF gives "a", then "f", so the 32 bytes become 64 digits.
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 15];
    }
    return hex;
}

std::string Sha256::ofFile(const std::filesystem::path &path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        throw std::system_error(errno, std::generic_category());
    Sha256 hash;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        // A signal that interrupts the read is no failure; the same read is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw std::system_error(errno, std::generic_category());
        if (got == 0)
            return hash.hexDigest();
        hash.update(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
}

} // namespace quorlan::native
