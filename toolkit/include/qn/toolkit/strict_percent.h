#pragma once

#include <optional>
#include <string>
#include <string_view>

// Strict percent-decoding of a path from a URL: every "%" must begin two hex
// digits. A lenient decoder turns "%zz" into some byte and swallows a NUL
// beside a "%", so a path could name a file other than the one it spells.
//
// Header-only without Qt (in target qn_strict_utf8), shared by the web view
// plug-in's island scheme and the application's island folder server.
namespace qn {

namespace detail {
inline int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace detail

// Null when an escape is malformed; the bytes otherwise, NULs included.
inline std::optional<std::string> percentDecodedStrict(std::string_view encoded) {
    std::string decoded;
    decoded.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            decoded.push_back(encoded[i]);
            continue;
        }
        if (encoded.size() - i < 3)
            return std::nullopt;
        const int high = detail::hexDigitValue(encoded[i + 1]);
        const int low = detail::hexDigitValue(encoded[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return decoded;
}

} // namespace qn
