/*
 * Checks how a signed-in session is built from tokens and how it turns into JSON and back. The
 * first two groups feed hand-made tokens to jwtClaims and accessTokenUserId, which answer nullopt
 * for what they cannot read. The AuthSession groups then use the same claims for expiry, write
 * sessions with toJson, read them with fromJson and change them with copyWith. Unreadable tokens
 * fall back quietly, while badly shaped session JSON throws JsonFormatError.
 */
#include "core/auth/auth_session.h"
#include "core/auth/token_claims.h"
#include "jwt_maker.h"

#include <QByteArray>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using quorlan::accessTokenUserId;
using quorlan::AuthSession;
using quorlan::Instant;
using quorlan::Json;
using quorlan::jwtClaims;
using quorlan::test::makeJwt;

namespace {

const Instant kObtained{std::chrono::seconds{1791709200}}; // 2026-10-11T09:00:00Z

// Puts a raw middle part between a fixed header and signature, so a test can try middles that
// makeJwt cannot produce, since it encodes proper JSON as unpadded base64url.
std::string withMiddle(const std::string &middle) {
    return "eyJhbGciOiJIUzI1NiJ9." + middle + ".sig";
}

TEST(JwtClaims, ReadsTheMiddlePartInEveryBase64Spelling) {
    const Json claims = {{"sub", "42"}, {"exp", 1791720000}, {"n", "?????"}};
    const std::string token = makeJwt(claims);
    EXPECT_EQ(jwtClaims(token), claims);

    // The same bytes in the standard alphabet, with padding: accepted too.
    const std::string standard = QByteArray::fromStdString(claims.dump()).toBase64().toStdString();
    // Without a "+" or "/" in the text, the next check could pass with a decoder that knows the
    // URL alphabet alone.
    ASSERT_NE(standard.find_first_of("+/"), std::string::npos);
    EXPECT_EQ(jwtClaims(withMiddle(standard)), claims);
}

TEST(JwtClaims, AnythingButThreePartsAroundAnObjectHasNoClaims) {
    // A readable claims object, so the two-part and four-part tokens below can be refused for
    // their number of parts and nothing else.
    const std::string middle =
        QByteArray("{\"exp\":1}").toBase64(QByteArray::Base64UrlEncoding).toStdString();
    const struct {
        const char *what;
        std::string token;
    } cases[] = {
        {"two parts", "eyJhbGciOiJIUzI1NiJ9." + middle},
        {"four parts", withMiddle(middle) + ".more"},
        {"no dots", "opaque-token"},
        {"a JSON list", withMiddle(QByteArray("[1,2]").toBase64().toStdString())},
        {"a JSON number", withMiddle(QByteArray("7").toBase64().toStdString())},
        {"not base64", withMiddle("***")},
        {"not JSON", withMiddle(QByteArray("{exp:").toBase64().toStdString())},
        {"not UTF-8", withMiddle(QByteArray("{\"a\":\"\xff\"}").toBase64().toStdString())},
        {"empty middle", withMiddle("")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(jwtClaims(c.token), std::nullopt) << c.what;
}

TEST(AccessTokenUserId, TakesIntegersAndIntegerTexts) {
    // The whole text must be an integer: "42" gives 42, but "4x2" gives nothing rather than 4. A
    // fraction such as 4.5 is refused, not cut to 4.
    const struct {
        Json claim;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {42, 42},           {"42", 42},          {"-7", -7},           {"4x2", std::nullopt},
        {"", std::nullopt}, {4.5, std::nullopt}, {true, std::nullopt}, {nullptr, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(accessTokenUserId(makeJwt({{"user_id", c.claim}})), c.expected) << c.claim;
    // An integer under "sub" does not stand in for a missing "user_id".
    EXPECT_EQ(accessTokenUserId(makeJwt({{"sub", 42}})), std::nullopt);
    EXPECT_EQ(accessTokenUserId("opaque"), std::nullopt);
}

TEST(AuthSession, ExpiryComesFromTheExpClaimElseThreeHoursAfterObtaining) {
    const Instant fallback = kObtained + 3h;
    // The fraction case tells rounding from cutting: 0.0006 s is 0.6 ms, which rounds up to 1 ms,
    // so the result ends in 801 ms-digits instead of 800. The 1e300 case must take the fallback,
    // as no Instant can hold it.
    const struct {
        const char *what;
        std::string access;
        Instant expected;
    } cases[] = {
        {"whole seconds", makeJwt({{"exp", 1791712800}}),
         Instant{std::chrono::seconds{1791712800}}},
        {"a fraction rounds to ms", makeJwt({{"exp", 1791712800.0006}}),
         Instant{std::chrono::milliseconds{1791712800001}}},
        {"exp as text", makeJwt({{"exp", "1791712800"}}), fallback},
        {"no exp", makeJwt({{"sub", 1}}), fallback},
        {"two parts", "a.b", fallback},
        {"out of range", makeJwt({{"exp", 1e300}}), fallback},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AuthSession(c.access, "r", kObtained).expiresAt(), c.expected) << c.what;
}

TEST(AuthSession, JsonFormKeepsKeyOrderNullsAndMicroseconds) {
    const AuthSession bare("a", "r", kObtained);
    EXPECT_EQ(bare.toJson().dump(), R"({"access":"a","refresh":"r","obtained_at":)"
                                    R"("2026-10-11T09:00:00.000Z","user_id":null,)"
                                    R"("display_name":null})");

    // 1500 us past the second needs six fraction digits, .001500, while the whole second above is
    // written with three, .000.
    const AuthSession full("a", "r", kObtained + 1500us, 7, "Ada Lovelace");
    EXPECT_EQ(full.toJson()["obtained_at"], "2026-10-11T09:00:00.001500Z");
    EXPECT_EQ(AuthSession::fromJson(full.toJson()), full);
    EXPECT_EQ(AuthSession::fromJson(bare.toJson()), bare);
}

TEST(AuthSession, ReadingConvertsZonesAndRefusesWrongShapes) {
    // 11:00 at +02:00 is 09:00 UTC, which is kObtained. The fractional user_id 7.9 is cut to 7,
    // unlike the token claim, and the absent display_name is accepted.
    const Json offset = {{"access", "a"},
                         {"refresh", "r"},
                         {"obtained_at", "2026-10-11T11:00:00.000+02:00"},
                         {"user_id", 7.9}};
    const AuthSession read = AuthSession::fromJson(offset);
    EXPECT_EQ(read.obtainedAt(), kObtained);
    EXPECT_EQ(read.userId(), 7);

    const Json base = AuthSession("a", "r", kObtained).toJson();
    const struct {
        const char *key;
        Json value;
    } broken[] = {
        {"access", nullptr}, {"refresh", 5},      {"obtained_at", "yesterday"},
        {"user_id", "7"},    {"display_name", 3},
    };
    // Each round starts from a fresh copy of the readable base and spoils one key, so a throw can
    // be blamed on that key.
    for (const auto &c : broken) {
        Json json = base;
        json[c.key] = c.value;
        EXPECT_THROW(AuthSession::fromJson(json), quorlan::JsonFormatError) << c.key;
    }
    Json missing = base;
    missing.erase("refresh");
    EXPECT_THROW(AuthSession::fromJson(missing), quorlan::JsonFormatError);
}

TEST(AuthSession, CopyWithReplacesOnlyWhatIsGiven) {
    const AuthSession session("a", "r", kObtained, 7, "Ada");
    const AuthSession copy = session.copyWith({.refresh = "r2", .displayName = "Grace"});
    EXPECT_EQ(copy, AuthSession("a", "r2", kObtained, 7, "Grace"));
    EXPECT_EQ(session.copyWith({}), session);
    // The printable form never carries a token.
    EXPECT_EQ(copy.toString(), "AuthSession(user 7, obtained 2026-10-11T09:00:00.000Z)");
}

} // namespace
