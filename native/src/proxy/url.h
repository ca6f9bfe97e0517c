#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorlan::native {

// The parts of a URL that a proxy choice depends on, read the way a browser
// reads the address bar (WHATWG URL): scheme and host in lower case, the
// host of an IPv6 literal without brackets, the explicit port if any.
// Only the special schemes' authority is parsed; other schemes give their
// scheme alone.
struct Url {
    std::string scheme;
    std::string host;
    std::optional<std::uint16_t> port;

    // 80 for http and ws, 443 for https and wss.
    static std::optional<std::uint16_t> defaultPort(std::string_view scheme);
};

// A parsed URL, or the reason the text is not one.
struct UrlParse {
    std::optional<Url> url;
    std::string error;
};
UrlParse parseUrl(std::string_view text);

} // namespace quorlan::native
