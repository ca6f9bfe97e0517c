/*
 * Builds the JSON proof that the lockdown is in force, authenticated with a keyed hash. The lock
 * state supplies the pre-check report and the app version, the key text is split into id and hex,
 * and the hash is computed over the label and all four values. The attempt and the nonce are
 * hashed but not written to the JSON, so whoever checks the proof must already know them.
 */
#include "proof/proof.h"

#include "ffi/ffi_error.h"
#include "util/ascii.h"

#include <array>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace quorlan::native {
namespace {

constexpr std::string_view kDefaultKeyId = "dev1";

// The exact bytes that are hashed. The checker must rebuild them identically, with a newline
// between fields and none after the last.
std::string macedText(std::int64_t attempt, std::string_view nonce, std::string_view appVersion,
                      std::string_view precheckJson) {
    std::string text(kProofLabel);
    text += '\n';
    text += std::to_string(attempt);
    text += '\n';
    text += nonce;
    text += '\n';
    text += appVersion;
    text += '\n';
    text += precheckJson;
    return text;
}

} // namespace

std::optional<ProofKey> ProofKey::parse(std::string_view text) {
    text = trimAscii(text);
    if (text.empty())
        return std::nullopt;
    // Only the first colon splits, and blanks around both parts are dropped: "k2: ab12" gives id
    // "k2" and key "ab12". The hex itself is checked later, in proofMac.
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return ProofKey{std::string(kDefaultKeyId), std::string(text)};
    const std::string_view keyId = trimAscii(text.substr(0, colon));
    const std::string_view keyHex = trimAscii(text.substr(colon + 1));
    if (keyId.empty() || keyHex.empty())
        return std::nullopt;
    return ProofKey{std::string(keyId), std::string(keyHex)};
}

std::string proofMac(const ProofKey &key, std::int64_t attempt, std::string_view nonce,
                     std::string_view appVersion, std::string_view precheckJson) {
    // Halving an odd length would silently drop the last digit, so such a key is refused.
    if (key.keyHex.size() % 2 != 0)
        throw FfiError(Status::kNoProofKey, "proof key is not valid hex");
    std::string keyBytes(key.keyHex.size() / 2, '\0');
    for (std::size_t i = 0; i < keyBytes.size(); ++i) {
        const int high = hexValue(key.keyHex[2 * i]);
        const int low = hexValue(key.keyHex[2 * i + 1]);
        if (high < 0 || low < 0)
            throw FfiError(Status::kNoProofKey, "proof key is not valid hex");
        // Two digits make one byte: "3f" becomes 3 << 4 | 15, which is 63.
        keyBytes[i] = static_cast<char>(high << 4 | low);
    }
    const std::string text = macedText(attempt, nonce, appVersion, precheckJson);
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int macLength = 0;
    const bool computed = HMAC(EVP_sha256(), keyBytes.data(), static_cast<int>(keyBytes.size()),
                               reinterpret_cast<const unsigned char *>(text.data()), text.size(),
                               mac.data(), &macLength) != nullptr;
    // Wiped before the result is checked, so a failed hash clears the decoded key too. Unlike a
    // plain memset, this call is not optimised away.
    OPENSSL_cleanse(keyBytes.data(), keyBytes.size());
    if (!computed)
        throw FfiError(Status::kInternal, "HMAC-SHA256 failed");
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(macLength * 2);
    for (unsigned int i = 0; i < macLength; ++i) {
        hex += kDigits[mac[i] >> 4];
        hex += kDigits[mac[i] & 15];
    }
    return hex;
}

std::string buildProof(const LockState &state, std::string_view keyText, std::int64_t attempt,
                       std::string_view nonce) {
    // Asked first, so a process that is not locked down gets that error even if its version or key
    // is missing as well.
    const std::optional<std::string> precheckJson = state.precheckWhileLocked();
    if (!precheckJson)
        throw FfiError(Status::kNotLocked, "The app is not locked down.");
    const std::optional<std::string> appVersion = state.appVersion();
    if (!appVersion)
        throw FfiError(Status::kNotInitialised, "qn_init has not run in this process");
    const std::optional<ProofKey> key = ProofKey::parse(keyText);
    if (!key)
        throw FfiError(Status::kNoProofKey, "this build has no DESKTOP_PROOF_KEY embedded");
    const std::string mac = proofMac(*key, attempt, nonce, *appVersion, *precheckJson);
    try {
        return nlohmann::ordered_json{
            {"key_id", key->keyId},
            {"mac", mac},
            {"app_version", *appVersion},
            {"precheck", *precheckJson},
        }
            .dump();
    } catch (const nlohmann::json::exception &error) {
        // dump() throws when a string is not valid UTF-8.
        throw FfiError(Status::kSystem, error.what());
    }
}

} // namespace quorlan::native
