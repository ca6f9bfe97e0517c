/*
 * Decides from the text of a URL alone whether an island view may navigate to it, frame it or load
 * it. The scheme and host parsers return lower-cased text, or an empty string for what they cannot
 * read, and the predicates compare that with the island constants and the host patterns. An empty
 * host matches no pattern, so a network address whose host cannot be read is refused. Nothing here
 * keeps state, so calls may come in any order.
 */
#include "island_policy.h"

#include <qn_webview2/island_origin.h>

namespace quorlan::webview {

namespace {

// Independent of the locale: bytes outside A to Z, UTF-8 sequences included, pass unchanged.
char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string foldedAscii(std::string_view text) {
    std::string folded(text);
    for (char &c : folded)
        c = foldAscii(c);
    return folded;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSchemeTail(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

} // namespace

std::string parseUrlScheme(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    if (!isAsciiLetter(url[0]))
        return {};
    for (std::size_t i = 1; i < colon; ++i) {
        if (!isSchemeTail(url[i]))
            return {};
    }
    return foldedAscii(url.substr(0, colon));
}

bool isExternalUri(std::string_view url) {
    static constexpr std::string_view kBrowserSchemes[] = {
        "http",       "https",  "ws",       "wss",         "ftp",
        "file",       "about",  "data",     "blob",        "javascript",
        "filesystem", "chrome", "devtools", "view-source", island_origin::kScheme};
    const std::string scheme = parseUrlScheme(url);
    if (scheme.empty())
        return false;
    for (const std::string_view known : kBrowserSchemes) {
        if (scheme == known)
            return false;
    }
    return true;
}

std::string parseUrlHost(std::string_view url) {
    const std::string scheme = parseUrlScheme(url);
    if (scheme.empty())
        return {};
    // Folding keeps the length, so the folded scheme's size is also the offset of the ':' in the
    // original text.
    const std::string_view rest = url.substr(scheme.size() + 1);
    if (!rest.starts_with("//"))
        return {};
    std::string_view authority = rest.substr(2);
    // Browsers read a backslash in a web address as a slash, so it ends the authority too.
    authority = authority.substr(0, authority.find_first_of("/?#\\"));
    if (authority.empty() || authority.find('@') != std::string_view::npos ||
        authority.front() == '[')
        return {};
    return foldedAscii(authority.substr(0, authority.find(':')));
}

bool matchesAllowedHost(std::string_view host, std::string_view pattern) {
    if (host.empty() || pattern.empty())
        return false;
    const std::string foldedHost = foldedAscii(host);
    const std::string foldedPattern = foldedAscii(pattern);
    if (foldedPattern.size() > 2 && foldedPattern.starts_with("*.")) {
        // The suffix keeps its dot: "*.example.com" becomes ".example.com", which "a.example.com"
        // ends with but "badexample.com" does not.
        const std::string_view suffix = std::string_view(foldedPattern).substr(1);
        return foldedHost.size() > suffix.size() && foldedHost.ends_with(suffix);
    }
    return foldedHost == foldedPattern;
}

bool isIslandOrigin(std::string_view url) {
    return parseUrlScheme(url) == island_origin::kScheme &&
           parseUrlHost(url) == island_origin::kHost;
}

bool isIslandNavigationAllowed(std::string_view url) {
    const std::string_view prefix = island_origin::kPrefix;
    // isIslandOrigin ignores a port, so this comparison is what holds the address to the exact
    // prefix.
    return url.size() >= prefix.size() && foldedAscii(url.substr(0, prefix.size())) == prefix &&
           isIslandOrigin(url);
}

bool isIslandFrameNavigationAllowed(std::string_view url) {
    if (isIslandNavigationAllowed(url))
        return true;
    const std::string folded = foldedAscii(url);
    return folded == "about:blank" || folded == "about:srcdoc";
}

bool isIslandResourceAllowed(std::string_view url, const std::vector<std::string> &allowedHosts) {
    const std::string scheme = parseUrlScheme(url);
    // These carry no host, so they must be settled before the empty-host check refuses them.
    if (scheme == "blob" || scheme == "data" || scheme == "about")
        return true;
    const std::string host = parseUrlHost(url);
    if (host.empty())
        return false;
    // The island's own files come only through its scheme; an https address
    // under the island host name would go out to the network.
    if (scheme == island_origin::kScheme)
        return host == island_origin::kHost;
    if (scheme != "https")
        return false;
    for (const std::string &pattern : allowedHosts) {
        if (matchesAllowedHost(host, pattern))
            return true;
    }
    return false;
}

} // namespace quorlan::webview
