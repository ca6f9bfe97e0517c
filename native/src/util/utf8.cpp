#include "util/utf8.h"

#include <cstdint>

namespace quorlan::native {

Utf8Step decodeUtf8At(std::string_view text, std::size_t index) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[index + i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80)
        return {true, lead, 1};
    // Continuation bytes, C0, C1 and F5 to FF start no sequence. The second
    // byte's range rules out overlong forms (after E0, F0), surrogates (after
    // ED) and code points above U+10FFFF (after F4); later bytes are any
    // continuation byte.
    if (lead < 0xC2 || lead > 0xF4)
        return {false, 0, 1};
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const std::uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (index + i >= text.size())
            return {false, 0, i};
        const std::uint8_t next = byte(i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return {false, 0, i};
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return {true, codePoint, length};
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Step step = decodeUtf8At(text, i);
        if (!step.wellFormed)
            return false;
        i += step.length;
    }
    return true;
}

std::string toUtf8Lossy(std::string_view bytes) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Step step = decodeUtf8At(bytes, i);
        text.append(step.wellFormed ? bytes.substr(i, step.length) : kReplacement);
        i += step.length;
    }
    return text;
}

} // namespace quorlan::native
