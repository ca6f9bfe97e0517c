/*
 * Makes the verifier and challenge of a proof-key pair: random bytes are encoded as text, then
 * that text is hashed and the digest encoded by the same base64url routine.
 */
#include "pkce/pkce.h"

#include "platform/linux/os_random.h"

#include <array>
#include <openssl/crypto.h>
#include <openssl/sha.h>

namespace quorlan::native {

std::string base64UrlNoPadding(std::span<const std::uint8_t> bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    // Rounds up to the exact unpadded length: 32 bytes give 130 / 3 = 43 characters.
    text.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += kAlphabet[group & 63];
    }
    // One or two bytes left over give two or three characters, with the missing low bits taken as
    // zero: the single byte 0xFF splits into 63 and 48, written "_w".
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        const std::uint32_t group = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        if (rest == 2)
            text += kAlphabet[(group >> 6) & 63];
    }
    return text;
}

std::string PkcePair::challengeFor(const std::string &verifier) {
    std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char *>(verifier.data()), verifier.size(),
           digest.data());
    return base64UrlNoPadding(digest);
}

PkcePair PkcePair::generate() {
    std::array<std::uint8_t, 32> random{};
    osRandom(random);
    PkcePair pair;
    pair.verifier = base64UrlNoPadding(random);
    // The raw bytes are wiped once encoded; unlike a plain memset, this call is not optimised
    // away.
    OPENSSL_cleanse(random.data(), random.size());
    pair.challenge = challengeFor(pair.verifier);
    return pair;
}

} // namespace quorlan::native
