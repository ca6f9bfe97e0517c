#include "proxy/url.h"

#include "util/ascii.h"

#include <algorithm>
#include <array>

namespace quorlan::native {
namespace {

constexpr std::array<std::string_view, 5> kSpecialWithHost = {"http", "https", "ws", "wss", "ftp"};

bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
// Leading and trailing C0 controls and spaces go; tabs and newlines go from
// everywhere, as a browser does with a pasted address.
std::string cleaned(std::string_view text) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // be trimmed as if they were controls.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c != '\t' && c != '\n' && c != '\r')
            result += c;
    }
    return result;
}

bool isForbiddenHostByte(unsigned char c) {
    // The check runs on the decoded host, so "a%2Fb" is refused for its slash. "%" is in the list,
    // so an escape that could not be decoded, as in "a%zz", is refused too.
    static constexpr std::string_view kForbidden = " #%/:<>?@[\\]^|";
    return c < 0x20 || c == 0x7F || kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

UrlParse failure(std::string reason) {
    return UrlParse{std::nullopt, std::move(reason)};
}

std::string percentDecoded(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both hex digits must lie inside the text; otherwise the "%" is copied as it is. Decoding
        // is done once, so "%2541" becomes "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            result += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace

std::optional<std::uint16_t> Url::defaultPort(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    return std::nullopt;
}

UrlParse parseUrl(std::string_view input) {
    const std::string text = cleaned(input);
    const std::size_t colon = text.find(':');
    // The empty test comes first because text[0] is read next. "example.com" has no colon and ends
    // here, while "localhost:8080" passes with "localhost" as its scheme.
    if (text.empty() || !isAsciiAlpha(text[0]) || colon == std::string::npos)
        return failure("no scheme");
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = text[i];
        if (!isAsciiAlpha(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.')
            return failure("no scheme");
    }
    Url url;
    url.scheme = asciiLower(std::string_view(text).substr(0, colon));
    // Other schemes succeed with only the scheme filled in, so that a caller can name the one it
    // refuses.
    if (std::find(kSpecialWithHost.begin(), kSpecialWithHost.end(), url.scheme) ==
        kSpecialWithHost.end())
        return UrlParse{std::move(url), {}};

    // Special schemes take any run of slashes or backslashes before the
    // authority, which ends at the path, query or fragment.
    std::string_view rest = std::string_view(text).substr(colon + 1);
    while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\'))
        rest.remove_prefix(1);
    std::string_view authority = rest.substr(0, rest.find_first_of("/\\?#"));
    // The last "@" counts, so in "u@x@host" everything up to the second one is user information
    // and the host is "host".
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);

    std::string_view hostText;
    std::string_view portText;
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return failure("invalid IPv6 address");
        // The brackets are dropped: "[::1]:8080" gives the host "::1" and the port text "8080".
        // The bypass rules compare against this bare form.
        hostText = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':')
            return failure("invalid IPv6 address");
        if (hostText.empty() ||
            hostText.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos)
            return failure("invalid IPv6 address");
        if (!after.empty()) {
            hasPort = true;
            portText = after.substr(1);
        }
        url.host = asciiLower(hostText);
    } else {
        // The first colon splits, so "h:80:90" has the port text "80:90", which the digit check
        // below refuses.
        const std::size_t portColon = authority.find(':');
        hostText = authority.substr(0, portColon);
        if (portColon != std::string_view::npos) {
            hasPort = true;
            portText = authority.substr(portColon + 1);
        }
        const std::string decoded = percentDecoded(hostText);
        for (unsigned char c : decoded) {
            if (isForbiddenHostByte(c))
                return failure("invalid host");
        }
        url.host = asciiLower(decoded);
    }

    if (hasPort && !portText.empty()) {
        unsigned long port = 0;
        for (char c : portText) {
            if (!isAsciiDigit(c))
                return failure("invalid port");
            port = port * 10 + static_cast<unsigned long>(c - '0');
            // Checking after each digit keeps the number small, so a long run of digits cannot
            // overflow it. 65535 passes and 65536 fails; leading zeros do no harm, as "00080"
            // gives 80.
            if (port > 65535)
                return failure("port out of range");
        }
        url.port = static_cast<std::uint16_t>(port);
    }
    return UrlParse{std::move(url), {}};
}

} // namespace quorlan::native
