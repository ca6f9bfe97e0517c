// PKCE pairs: the encoding against the RFC's vectors, and the export's
// pairs as a client would check them.
#include "native_library.h"
#include "pkce/pkce.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <string>
#include <vector>

namespace quorlan::native {
namespace {

// Standard base64 decoding of a base64url text (test-side, through OpenSSL).
std::vector<std::uint8_t> decodeBase64Url(std::string text) {
    for (char &c : text)
        c = c == '-' ? '+' : c == '_' ? '/' : c;
    while (text.size() % 4 != 0)
        text += '=';
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
    const int length =
        EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char *>(text.data()),
                        static_cast<int>(text.size()));
    EXPECT_GE(length, 0);
    bytes.resize(static_cast<std::size_t>(length) - (text.size() - text.find_last_not_of('=') - 1));
    return bytes;
}

TEST(Base64Url, EncodesWithoutPadding) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char *text;
    };
    const Case cases[] = {
        {{}, ""},
        {{'f'}, "Zg"},
        {{'f', 'o'}, "Zm8"},
        {{'f', 'o', 'o'}, "Zm9v"},
        {{'f', 'o', 'o', 'b'}, "Zm9vYg"},
        {{'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy"},
        {{0xFB, 0xFF}, "-_8"},
        {{0xFF, 0xFF, 0xFE}, "___-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64UrlNoPadding(c.bytes), c.text);
    }
}

TEST(Pkce, MatchesTheRfcExample) {
    const std::vector<std::uint8_t> random = {116, 24,  223, 180, 151, 153, 224, 37,  79,  250, 96,
                                              125, 216, 173, 187, 186, 22,  212, 37,  77,  105, 214,
                                              191, 240, 91,  88,  5,   88,  83,  132, 141, 121};
    const std::string verifier = base64UrlNoPadding(random);
    EXPECT_EQ(verifier, "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    EXPECT_EQ(PkcePair::challengeFor(verifier), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, TheExportGivesFreshWellFormedPairs) {
    test::NativeLibrary library;
    std::vector<std::string> verifiers;
    for (int i = 0; i < 2; ++i) {
        char *verifier = nullptr;
        char *challenge = nullptr;
        ASSERT_EQ(library->pkceNew(&verifier, &challenge), QN_OK);
        const std::string verifierText = *library.takeText(verifier);
        const std::string challengeText = *library.takeText(challenge);
        for (const std::string &text : {verifierText, challengeText}) {
            EXPECT_EQ(text.size(), 43u);
            EXPECT_EQ(text.find_first_not_of(
                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                      std::string::npos)
                << text;
        }
        EXPECT_EQ(decodeBase64Url(verifierText).size(), 32u);
        EXPECT_EQ(challengeText, PkcePair::challengeFor(verifierText));
        verifiers.push_back(verifierText);
    }
    EXPECT_NE(verifiers[0], verifiers[1]);
}

} // namespace
} // namespace quorlan::native
