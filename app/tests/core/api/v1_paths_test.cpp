/*
 * Checks the percent-encoding of V1Paths and the paths built with it, by comparing whole strings.
 * Query values and path segments follow different rules, so each encoder is tested alone before
 * the paths that depend on it.
 */
#include "core/api/v1_paths.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

TEST(V1PathsTest, QueryComponentKeepsUnreservedAndEncodesTheRest) {
    EXPECT_EQ(V1Paths::encodeQueryComponent("aZ09-._~"), "aZ09-._~");
    EXPECT_EQ(V1Paths::encodeQueryComponent("12:h1,13:h2"), "12%3Ah1%2C13%3Ah2");
    // A space becomes a plus here, which is why a literal plus has to become %2B.
    EXPECT_EQ(V1Paths::encodeQueryComponent("a b"), "a+b");
    EXPECT_EQ(V1Paths::encodeQueryComponent("!*'()/?&=+%"), "%21%2A%27%28%29%2F%3F%26%3D%2B%25");
    // Every byte of the UTF-8 form, upper-case hexadecimal.
    EXPECT_EQ(V1Paths::encodeQueryComponent("\xC3\xA9"), "%C3%A9");
}

TEST(V1PathsTest, UriComponentKeepsItsWiderSetAndEncodesTheSpace) {
    EXPECT_EQ(V1Paths::encodeUriComponent("aZ09-_.!~*'()"), "aZ09-_.!~*'()");
    // In a path a plus would stay a plus, so the space is %20 instead.
    EXPECT_EQ(V1Paths::encodeUriComponent("QRL MT/9+4410"), "QRL%20MT%2F9%2B4410");
    EXPECT_EQ(V1Paths::encodeUriComponent("\xC3\xA9:?#"), "%C3%A9%3A%3F%23");
}

TEST(V1PathsTest, ResultPathAppendsTheHaveQueryInMapOrder) {
    EXPECT_EQ(V1Paths::pastpaperResult(7), "/api/desktop/v1/pastpapers/attempts/7/result");
    EXPECT_EQ(V1Paths::pastpaperResult(7, {{12, "h1"}, {13, "h2"}}),
              "/api/desktop/v1/pastpapers/attempts/7/result?have=12%3Ah1%2C13%3Ah2");
    // A colon inside the hash is encoded just like the separator after the id.
    EXPECT_EQ(V1Paths::pastpaperResult(7, {{311, "sha256:ab"}}),
              "/api/desktop/v1/pastpapers/attempts/7/result?have=311%3Asha256%3Aab");
}

TEST(V1PathsTest, CertificateCodeIsOneEncodedSegment) {
    EXPECT_EQ(V1Paths::midtermCertificatePdf("QRL-MT9-4410-7KQ2"),
              "/api/classes/certificates/midterm/QRL-MT9-4410-7KQ2/download/");
    EXPECT_EQ(V1Paths::midtermCertificatePdf("a b/c"),
              "/api/classes/certificates/midterm/a%20b%2Fc/download/");
}

} // namespace
} // namespace quorlan
