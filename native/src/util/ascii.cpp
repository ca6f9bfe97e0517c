/*
 * Works on single bytes with fixed ASCII ranges, so bytes of 0x80 and above pass through unchanged
 * and are never digits or blanks.
 */
#include "util/ascii.h"

#include <algorithm>

namespace quorlan::native {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return asciiLower(c); });
    return lower;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    // Folding the case first leaves one range to test: "F" becomes "f", and 5 + 10 gives 15.
    const char lower = asciiLower(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::string_view trimAscii(std::string_view text) {
    constexpr std::string_view kBlank = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos)
        return {};
    // For " ab " the ends are 1 and 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

} // namespace quorlan::native
