/*
 * Trims UTF-8 text and picks out its last word without copying: the results are views into the
 * caller's text and must not outlive it. The Unicode functions walk forward one code point at a
 * time through decodeAt, while trimAsciiSpace compares plain bytes.
 */
#include "core/models/wire_text.h"

#include <cstdint>

namespace quorlan {
namespace {

bool isWhitespace(std::uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// The code point starting at `at` and its length in bytes; a byte that does
// not start a valid sequence counts as one non-blank character.
std::uint32_t decodeAt(std::string_view text, std::size_t at, std::size_t &length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Checked before the loop below, which would otherwise read past the end when a sequence is
    // cut short.
    if (length == 1 || at + length > text.size()) {
        length = 1;
        return lead;
    }
    // The mask drops the length bits of the lead byte. For C2 A0 it leaves 2, and the next byte
    // adds six bits: 2 * 64 + 0x20 = 0xA0, the no-break space.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            length = 1;
            return lead;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    return code;
}

} // namespace

std::string_view trimWhitespace(std::string_view text) {
    // Byte offsets of the first and one past the last non-blank character.
    std::size_t begin = text.size();
    // The size doubles as "nothing found yet", so blank or empty text gives an empty view.
    std::size_t end = text.size();
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        if (!isWhitespace(decodeAt(text, at, length))) {
            if (begin == text.size())
                begin = at;
            end = at + length;
        }
    }
    return text.substr(begin, end - begin);
}

std::string_view trimAsciiSpace(std::string_view text) {
    constexpr std::string_view kAsciiSpace = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kAsciiSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kAsciiSpace) - first + 1);
}

// Trimming first means no blank can follow the last word, so the start left by the last blank is
// right: "a b " becomes "a b", start 2, giving "b".
std::string_view lastWord(std::string_view text) {
    const std::string_view trimmed = trimWhitespace(text);
    std::size_t wordStart = 0;
    for (std::size_t at = 0, length = 0; at < trimmed.size(); at += length) {
        if (isWhitespace(decodeAt(trimmed, at, length)))
            wordStart = at + length;
    }
    return trimmed.substr(wordStart);
}

} // namespace quorlan
