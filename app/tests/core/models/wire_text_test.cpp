/*
 * Checks trimAsciiSpace against a table of inputs: blanks inside the text and multi-byte
 * characters at its ends must stay.
 */
#include "core/models/wire_text.h"

#include <gtest/gtest.h>
#include <string_view>

namespace quorlan {
namespace {

TEST(WireText, AsciiTrimTakesOnlyTheSixAsciiBlanksFromBothEnds) {
    struct Case {
        std::string_view given;
        std::string_view kept;
    };
    const Case cases[] = {
        {"", ""},
        {" \t\n\v\f\r", ""},
        {"\t a b \r\n", "a b"},
        {"plain", "plain"},
        // No-break space and the byte-order mark are not ASCII blanks.
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
        {"\xEF\xBB\xBFx ", "\xEF\xBB\xBFx"},
    };
    for (const Case &c : cases) {
        // PrintToString quotes and escapes the input, so a case made only of blanks can still be
        // told apart in a failure message.
        SCOPED_TRACE(testing::PrintToString(std::string(c.given)));
        EXPECT_EQ(trimAsciiSpace(c.given), c.kept);
    }
}

} // namespace
} // namespace quorlan
