#include "util/utf8.h"

#include <gtest/gtest.h>

namespace quorlan::native {
namespace {

TEST(Utf8Step, DecodesOneSequenceOrItsMaximalIllFormedSubpart) {
    struct Case {
        std::string_view text;
        std::size_t index;
        bool wellFormed;
        char32_t codePoint;
        std::size_t length;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"A", 0, true, 0x41, 1},
        {"\0"sv, 0, true, 0, 1},
        {"\x7F", 0, true, 0x7F, 1},
        {"\xC2\x80", 0, true, 0x80, 2},
        {"\xDF\xBF", 0, true, 0x7FF, 2},
        {"\xE0\xA0\x80", 0, true, 0x800, 3},
        {"\xED\x9F\xBF", 0, true, 0xD7FF, 3}, // last before the surrogates
        {"\xEE\x80\x80", 0, true, 0xE000, 3}, // first after them
        {"\xEF\xBF\xBF", 0, true, 0xFFFF, 3},
        {"\xF0\x90\x80\x80", 0, true, 0x10000, 4},
        {"\xF4\x8F\xBF\xBF", 0, true, 0x10FFFF, 4},
        {"ab\xC3\xA9", 2, true, 0xE9, 2},
        // Overlong forms, surrogates and code points above U+10FFFF: the
        // second byte is out of range, so the lead alone is the subpart.
        {"\xC0\xAF", 0, false, 0, 1},
        {"\xC1\xBF", 0, false, 0, 1},
        {"\xE0\x9F\xBF", 0, false, 0, 1},
        {"\xF0\x8F\xBF\xBF", 0, false, 0, 1},
        {"\xED\xA0\x80", 0, false, 0, 1},
        {"\xED\xBF\xBF", 0, false, 0, 1},
        {"\xF4\x90\x80\x80", 0, false, 0, 1},
        {"\xF5\x80\x80\x80", 0, false, 0, 1},
        // Bytes that never start a sequence.
        {"\x80", 0, false, 0, 1},
        {"\xBF", 0, false, 0, 1},
        {"\xFF", 0, false, 0, 1},
        {"\xF8\x88\x80\x80\x80", 0, false, 0, 1},
        // Cut short by the end or by a byte that is no continuation: the
        // well-formed prefix is one subpart.
        {"\xC3", 0, false, 0, 1},
        {"\xE2\x82", 0, false, 0, 2},
        {"\xF0\x9F\x93", 0, false, 0, 3},
        {"x\xE2\x82", 1, false, 0, 2},
        {"\xE2\x82"
         "A",
         0, false, 0, 2},
        {"\xF0\x9F"
         "A",
         0, false, 0, 2},
        {"\xE2\x28\xA1", 0, false, 0, 1},
        {"\xC3\xC3\xA9", 0, false, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)) + " at " +
                     std::to_string(c.index));
        const Utf8Step step = decodeUtf8At(c.text, c.index);
        EXPECT_EQ(step.wellFormed, c.wellFormed);
        EXPECT_EQ(step.codePoint, c.codePoint);
        EXPECT_EQ(step.length, c.length);
    }
}

} // namespace
} // namespace quorlan::native
