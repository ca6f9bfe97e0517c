/*
 * Checks that the strict conversions between UTF-8 and QString keep valid text unchanged and
 * refuse malformed input instead of replacing parts of it.
 */
#include "qn/toolkit/strict_utf8.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

TEST(StrictUtf8Test, ValidTextRoundTrips) {
    for (const std::string text : {"", "island", "Grüße €", "\xF0\x9F\x98\x80"}) {
        const std::optional<QString> converted = fromUtf8Strict(text);
        ASSERT_TRUE(converted.has_value()) << text;
        EXPECT_EQ(toUtf8Strict(*converted), text);
    }
}

TEST(StrictUtf8Test, InvalidUtf8IsRejected) {
    // A byte that UTF-8 never uses, a sequence cut short, an overlong form and an encoded
    // surrogate.
    for (const std::string text : {"\xFF", "ab\xC3", "\xC0\xAF", "\xED\xA0\x80"}) {
        EXPECT_FALSE(fromUtf8Strict(text).has_value()) << testing::PrintToString(text);
        EXPECT_FALSE(isWellFormedUtf8(text)) << testing::PrintToString(text);
    }
}

TEST(StrictUtf8Test, UnpairedSurrogatesGiveEmptyText) {
    EXPECT_EQ(toUtf8Strict(QString(QChar(0xD800))), "");
    // One bad unit empties the whole result, including the valid letters around it.
    EXPECT_EQ(toUtf8Strict(QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b")), "");
}

} // namespace
} // namespace qn
