/*
 * Cleans outside bytes into valid UTF-8 and trims Unicode white space from such text. The two
 * steps belong in that order: decoding reads sequence lengths from lead bytes without checking
 * them, so trimming relies on input that is already well formed.
 */
#include "install/utf8_text.h"

#include "util/unicode_white_space.h"

#include <cstdint>

namespace quorlan::native {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at the front of bytes, or 0 with the
// length of its maximal ill-formed subpart in subpart.
std::size_t wellFormedLength(std::string_view bytes, std::size_t &subpart) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(0);
    // A bad lead byte alone counts as one, so the caller moves forward on every failure. The input
    // must not be empty.
    subpart = 1;
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // Only the second byte has the narrowed range. E2 82 41 fails at the third byte with subpart
    // 2, giving one replacement before the A; ED A0 fails at once with subpart 1.
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size())
            return 0;
        const std::uint8_t next = byte(i);
        const bool inRange = i == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
        if (!inRange)
            return 0;
        subpart = i + 1;
    }
    return length;
}

char32_t decodeAt(std::string_view text, std::size_t start, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[start + i]); };
    if (length == 1)
        return byte(0);
    // The mask keeps the payload bits of the lead byte, 0x0F for length 3. E2 80 83 gives 2, then
    // 0x80, then 0x2003.
    char32_t c = byte(0) & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (byte(i) & 0x3F);
    return c;
}

// Valid for lead bytes only; a continuation byte would be taken for a two-byte lead.
std::size_t sequenceLength(std::uint8_t lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

} // namespace

std::string toUtf8Lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        std::size_t subpart = 0;
        if (const std::size_t length = wellFormedLength(bytes, subpart); length > 0) {
            text.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        } else {
            text.append(kReplacement);
            bytes.remove_prefix(subpart);
        }
    }
    return text;
}

std::string_view trimWhiteSpace(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t length = sequenceLength(static_cast<std::uint8_t>(text[begin]));
        // The length test keeps decodeAt() inside the text.
        if (begin + length > text.size() || !isUnicodeWhiteSpace(decodeAt(text, begin, length)))
            break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Steps back over continuation bytes, which have 10 as their top bits, to the lead byte of
        // the last character, but not past begin.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80)
            --start;
        if (!isUnicodeWhiteSpace(decodeAt(text, start, end - start)))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

} // namespace quorlan::native
