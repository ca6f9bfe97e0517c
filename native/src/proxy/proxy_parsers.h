#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlan::native {

// The pure text rules of the proxy look-up: reading proxy lists and bypass
// lists, and writing the PAC-style answer.
class ProxyParsers {
public:
    // The entries of a proxy list for a URL scheme: "host:port" (port 80
    // when none is given) or "DIRECT", in order, without repeats. A list of
    // "scheme=proxy" pieces keeps only those of the scheme ("http" for http
    // and ws, "https" for https and wss); SOCKS proxies are skipped.
    static std::vector<std::string> parseProxyList(std::string_view text,
                                                   std::string_view urlScheme);

    // "DIRECT", or "PROXY <entry>" for each entry before the first DIRECT,
    // then "DIRECT", joined by "; ".
    static std::string formatPacAnswer(const std::vector<std::string> &entries);

    // The first "PROXY " entry's host:port of an answer.
    static std::optional<std::string> firstProxy(std::string_view answer);

    // Whether a bypass list sends host (lower case) on port direct: rules
    // split at ";", "," and white space; "<local>" matches names without a
    // dot and the loopback names; other rules are globs over the host or
    // "host:port".
    static bool bypassMatches(std::string_view bypass, std::string_view host, unsigned port);

    // "*" matches any run of bytes; every other byte only itself; the whole
    // text must match.
    static bool globMatch(std::string_view pattern, std::string_view text);
};

} // namespace quorlan::native
