/*
 * Checks which texts parse as a version and how parsed versions compare.
 */
#include "install/version.h"

#include <gtest/gtest.h>

namespace quorlan::native {
namespace {

TEST(VersionTest, ReadsReleaseVersionsAndRefusesOthers) {
    for (const char *text : {"0.3.2", "1", "1.2.3.4", "0.4.0-beta.2", "1.0.0+build.7", "2.0-rc1"})
        EXPECT_TRUE(Version::parse(text).has_value()) << text;
    // One to four numbers are allowed, no part may be empty, and a number of twenty digits is
    // refused.
    for (const char *text : {"", "v1.2", "1..2", "1.2.3.4.5", "1.2-", "1.2-beta..1", "1.2+", "x",
                             "1.2 ", "12345678901234567890"})
        EXPECT_FALSE(Version::parse(text).has_value()) << text;
}

TEST(VersionTest, OrdersAsReleasesFollowEachOther) {
    // Numbers compare by value, so beta.2 comes before beta.11 and 0.3.2 before 0.3.10; a
    // pre-release precedes its release.
    const char *ascending[] = {"0.3.1",        "0.3.2-alpha",   "0.3.2-alpha.1", "0.3.2-alpha.beta",
                               "0.3.2-beta.2", "0.3.2-beta.11", "0.3.2-rc.1",    "0.3.2",
                               "0.3.10",       "0.4",           "1.0.0.1",       "10.0.0"};
    // Compares neighbours only; a wrong pair further apart would not show here.
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i)
        EXPECT_LT(*Version::parse(ascending[i]), *Version::parse(ascending[i + 1]))
            << ascending[i] << " < " << ascending[i + 1];
}

TEST(VersionTest, MissingNumbersAndBuildTagsDoNotMatter) {
    // Missing numbers count as 0.
    EXPECT_EQ(*Version::parse("0.4"), *Version::parse("0.4.0.0"));
    EXPECT_EQ(*Version::parse("0.4.0+a"), *Version::parse("0.4.0+b"));
}

} // namespace
} // namespace quorlan::native
