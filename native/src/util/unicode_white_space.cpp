/*
 * Trims UTF-8 text by decoding it step by step and testing each code point against a fixed set;
 * the result is a view into the caller's text.
 */
#include "util/unicode_white_space.h"

#include "util/utf8.h"

namespace quorlan::native {

bool isUnicodeWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string_view trimWhiteSpace(std::string_view text) {
    // UTF-8 is decoded forwards only, so one pass finds both ends.
    std::size_t begin = text.size();
    std::size_t end = text.size();
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Step step = decodeUtf8At(text, i);
        if (!step.wellFormed || !isUnicodeWhiteSpace(step.codePoint)) {
            // begin still at text.size() means nothing has been kept yet. Text of white space
            // alone leaves both ends there and gives an empty view.
            if (begin == text.size())
                begin = i;
            // Moves past each kept character, so inner blanks stay: for bytes C2 A0 61 20 62 20,
            // begin is 2 and end is 5.
            end = i + step.length;
        }
        i += step.length;
    }
    return text.substr(begin, end - begin);
}

} // namespace quorlan::native
