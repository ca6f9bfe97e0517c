/*
 * Checks the text helpers on whole strings: replacing ill-formed UTF-8 with U+FFFD and trimming
 * Unicode white space at both ends.
 */
#include "util/unicode_white_space.h"
#include "util/utf8.h"

#include <gtest/gtest.h>

namespace quorlan::native {
namespace {

struct Conversion {
    std::string input;
    std::string expected;
};

TEST(Utf8TextTest, ReplacesEachMaximalIllFormedSubpart) {
    const std::string fffd = "\xEF\xBF\xBD";
    // The number of replacements shows where decoding resumes: E2 82 is a valid beginning and
    // gives one, whereas in ED A0 80 the second byte is already out of range, so each of the three
    // bytes gives its own.
    const Conversion cases[] = {
        {"plain /opt/Quorlan", "plain /opt/Quorlan"},
        {"caf\xC3\xA9 \xF0\x9F\x93\x9A", "caf\xC3\xA9 \xF0\x9F\x93\x9A"},
        {"a\xFF"
         "b",
         "a" + fffd + "b"},
        {"\xE2\x82", fffd}, // a cut-off sequence is one subpart
        {"\xE2\x82"
         "x",
         fffd + "x"},
        {"\xC0\xAF", fffd + fffd},                       // overlong forms are never a prefix
        {"\xED\xA0\x80", fffd + fffd + fffd},            // nor are surrogates
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd}, // above U+10FFFF
        {"\xF0\x9F\x93", fffd},
        {std::string("nul\0in", 6), std::string("nul\0in", 6)},
    };
    for (const Conversion &conversion : cases)
        EXPECT_EQ(toUtf8Lossy(conversion.input), conversion.expected) << conversion.input;
}

TEST(Utf8TextTest, TrimsUnicodeWhiteSpaceAtBothEnds) {
    EXPECT_EQ(trimWhiteSpace(" \t\r\n beta \xC2\xA0\xE3\x80\x80"), "beta");
    // The literal is split because a hex escape takes every hex digit that follows, and the a
    // would become part of it.
    EXPECT_EQ(trimWhiteSpace("\xE2\x80\x83"
                             "a b\xE2\x80\xA8"),
              "a b");
    EXPECT_EQ(trimWhiteSpace("  "), "");
    EXPECT_EQ(trimWhiteSpace("\xC3\xA9"), "\xC3\xA9");
    EXPECT_EQ(trimWhiteSpace("x\xE2\x80\x8B"),
              "x\xE2\x80\x8B"); // zero width space is no white space
}

} // namespace
} // namespace quorlan::native
