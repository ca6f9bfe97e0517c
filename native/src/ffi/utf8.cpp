/*
 * Validates UTF-8 by decoding it. The lead byte gives the sequence length, the first payload bits
 * and the smallest code point that needs that length; the continuation bytes are shifted in and
 * the result is checked against the limits. The first bad sequence ends the scan, and empty text
 * is valid.
 */
#include "ffi/utf8.h"

#include <cstdint>

namespace quorlan::native {

bool isValidUtf8(std::string_view text) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        std::uint32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
            minimum = 0x10000;
        } else {
            // A stray continuation byte (0x80 to 0xBF), or 0xF8 and above.
            return false;
        }
        // Catches a sequence cut off by the end of the text, before the loop reads past it.
        if (size - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // C0 80 decodes to 0, below its minimum of 0x80, and is refused as overlong.
        if (codePoint < minimum || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace quorlan::native
