/*
 * Converts between the text forms of proxy configuration and the answer handed to callers. A proxy
 * list is split into pieces, filtered by the URL's scheme and normalised to entries, which are
 * then written out as a PAC-style answer; another function reads the first proxy back from such an
 * answer. Bypass lists go through the same splitter, and their rules are tried as globs. The
 * functions keep no state, so they can be called from several threads.
 */
#include "proxy/proxy_parsers.h"

#include "util/ascii.h"
#include "util/unicode_white_space.h"
#include "util/utf8.h"

#include <algorithm>

namespace quorlan::native {
namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

// The non-empty pieces of text between delimiters and white space.
std::vector<std::string_view> splitPieces(std::string_view text, std::string_view delimiters) {
    // The pieces are views into text, so the caller must keep that text alive while using them.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // An ill-formed sequence is part of a piece, never a split.
        const Utf8Step step = decodeUtf8At(text, i);
        const bool splits =
            step.wellFormed &&
            (isUnicodeWhiteSpace(step.codePoint) ||
             (step.length == 1 && delimiters.find(text[i]) != std::string_view::npos));
        if (splits) {
            // Neighbouring delimiters leave nothing between them and add no piece: "a; ;b" gives
            // "a" and "b".
            if (i > start)
                pieces.push_back(text.substr(start, i - start));
            start = i + step.length;
        }
        i += step.length;
    }
    if (text.size() > start)
        pieces.push_back(text.substr(start));
    return pieces;
}

// A value has a port when it ends in ":" and ASCII digits (and is not a
// bracketed IPv6 literal without one).
bool hasPort(std::string_view value) {
    // "[::1]" has colons and may end in a digit inside the brackets, so it is settled before the
    // search for the last colon.
    if (value.ends_with(']'))
        return false;
    const std::size_t colon = value.rfind(':');
    if (colon == std::string_view::npos || colon + 1 == value.size())
        return false;
    return std::all_of(value.begin() + static_cast<std::ptrdiff_t>(colon) + 1, value.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::vector<std::string> ProxyParsers::parseProxyList(std::string_view text,
                                                      std::string_view urlScheme) {
    const std::vector<std::string_view> pieces = splitPieces(text, ";");
    // One "key=proxy" piece switches the whole list to per-scheme reading. A "=" in a piece with
    // "://" does not count, as it may belong to a URL.
    const bool perScheme = std::any_of(pieces.begin(), pieces.end(), [](std::string_view piece) {
        return piece.find('=') != std::string_view::npos &&
               piece.find("://") == std::string_view::npos;
    });
    const std::string_view wantedKey = urlScheme == "http" || urlScheme == "ws" ? "http" : "https";

    std::vector<std::string> entries;
    const auto append = [&entries](std::string entry) {
        if (std::find(entries.begin(), entries.end(), entry) == entries.end())
            entries.push_back(std::move(entry));
    };
    for (const std::string_view piece : pieces) {
        std::string_view value = piece;
        // For "http=a:1;https=b:2" and a wss URL the wanted key is "https", so only "b:2" is kept.
        // Pieces without a "=" apply to each scheme and pass through.
        if (const std::size_t equals = piece.find('=');
            perScheme && equals != std::string_view::npos) {
            if (!equalsIgnoringAsciiCase(piece.substr(0, equals), wantedKey))
                continue;
            value = piece.substr(equals + 1);
        }
        if (value.empty())
            continue;
        if (equalsIgnoringAsciiCase(value, "DIRECT")) {
            append("DIRECT");
            continue;
        }
        if (const std::size_t separator = value.find("://"); separator != std::string_view::npos) {
            if (asciiLower(value.substr(0, separator)).starts_with("socks"))
                continue;
            value.remove_prefix(separator + 3);
        }
        while (!value.empty() && value.back() == '/')
            value.remove_suffix(1);
        if (value.empty())
            continue;
        // The default is 80 whatever the URL's scheme: "p" becomes "p:80" for https as well.
        append(hasPort(value) ? std::string(value) : std::string(value) + ":80");
    }
    return entries;
}

std::string ProxyParsers::formatPacAnswer(const std::vector<std::string> &entries) {
    std::string answer;
    for (const std::string &entry : entries) {
        // Entries after a DIRECT are dropped, since the answer ends there. {"a:1", "DIRECT",
        // "b:2"} gives "PROXY a:1; DIRECT", and an empty list gives "DIRECT".
        if (entry == "DIRECT")
            break;
        answer += "PROXY " + entry + "; ";
    }
    return answer + "DIRECT";
}

std::optional<std::string> ProxyParsers::firstProxy(std::string_view answer) {
    constexpr std::string_view kPrefix = "PROXY ";
    while (!answer.empty()) {
        const std::size_t semicolon = answer.find(';');
        // Without a semicolon the count is npos, so the piece is the whole remainder and the loop
        // ends after it.
        const std::string_view piece = trimAscii(answer.substr(0, semicolon));
        if (piece.starts_with(kPrefix))
            return std::string(trimAscii(piece.substr(kPrefix.size())));
        if (semicolon == std::string_view::npos)
            break;
        answer.remove_prefix(semicolon + 1);
    }
    return std::nullopt;
}

bool ProxyParsers::bypassMatches(std::string_view bypass, std::string_view host, unsigned port) {
    const std::string hostPort = std::string(host) + ":" + std::to_string(port);
    for (const std::string_view rule : splitPieces(bypass, ";,")) {
        if (equalsIgnoringAsciiCase(rule, "<local>")) {
            if (host.find_first_of(".:") == std::string_view::npos || host == "localhost" ||
                host == "127.0.0.1" || host == "::1")
                return true;
            continue;
        }
        std::string pattern = asciiLower(rule);
        if (pattern.starts_with("http://"))
            pattern.erase(0, 7);
        else if (pattern.starts_with("https://"))
            pattern.erase(0, 8);
        // "*.example.com" matches "a.example.com" but not "example.com"; a rule such as
        // "a.com:8443" can match only the form with the port.
        if (globMatch(pattern, host) || globMatch(pattern, hostPort))
            return true;
    }
    return false;
}

bool ProxyParsers::globMatch(std::string_view pattern, std::string_view text) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::string_view::npos;
    std::size_t starText = 0;
    while (t < text.size()) {
        // Tested before equality, so a "*" in the pattern stays a wildcard even where the text
        // holds a "*". It first takes no bytes, and its place is remembered for a retry.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starText = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            // On a mismatch the latest star takes one byte more and matching resumes after it. For
            // "*.b" on "a.b.b" the first ".b" leaves text over, so the star grows until it covers
            // "a.b". Earlier stars need no retry.
            p = star + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace quorlan::native
