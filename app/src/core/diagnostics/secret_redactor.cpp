/*
 * Replaces secrets in free text with a fixed marker in one pass from left to right. At each
 * position redactSecrets tries a JWT shape, then an authorization scheme, then a named secret; the
 * first match is replaced and the scan resumes behind it, otherwise one character is copied. The
 * matchers only report offsets and never change the text. For jwtEnd and schemeEnd, 0 means no
 * match, which is unambiguous because a real match ends after its start.
 */
#include "core/diagnostics/secret_redactor.h"

#include <algorithm>
#include <array>
#include <optional>

namespace quorlan {

namespace {

bool isTokenChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=';
}

// What \s matches in a byte string.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

// Where a bare value ends.
bool endsBareValue(char c) {
    constexpr std::string_view kDelimiters = "&,;}])#\"'";
    return isSpace(c) || kDelimiters.find(c) != std::string_view::npos;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `at` must not exceed the text's size, or the unsigned subtraction wraps around. `lowerWord` must
// already be lower case, since only the text is folded.
bool startsWithAnyCase(std::string_view text, std::size_t at, std::string_view lowerWord) {
    if (text.size() - at < lowerWord.size())
        return false;
    for (std::size_t i = 0; i < lowerWord.size(); ++i) {
        if (lower(text[at + i]) != lowerWord[i])
            return false;
    }
    return true;
}

template <class Pred> std::size_t skipWhile(std::string_view text, std::size_t at, Pred pred) {
    while (at < text.size() && pred(text[at]))
        ++at;
    return at;
}

// End of a JWT-shaped token starting at `at`, or 0. Every run is maximal and
// the character after it is never a token character, so no backtracking is
// needed.
std::size_t jwtEnd(std::string_view text, std::size_t at) {
    if (text.substr(at, 3) != "eyJ")
        return 0;
    std::size_t end = skipWhile(text, at + 3, isTokenChar);
    // At least one character must follow "eyJ", but the second and third parts may be empty.
    if (end == at + 3 || end >= text.size() || text[end] != '.')
        return 0;
    end = skipWhile(text, end + 1, isTokenChar);
    if (end >= text.size() || text[end] != '.')
        return 0;
    return skipWhile(text, end + 1, isTokenChar);
}

// Base64 of "user:password" rather than a word: padded to a multiple of 4
// and holding something a plain lower-case word does not.
bool looksEncoded(std::string_view run) {
    // "Basic auth" stays readable: "auth" has 4 characters but only lower-case letters.
    // "dXNlcjpwYXNz" has 12 characters and capitals past the first, so it counts as encoded. A
    // capital in first place proves nothing, as it may just start a word.
    if (run.size() % 4 != 0)
        return false;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const char c = run[i];
        if ((c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=' ||
            (i > 0 && c >= 'A' && c <= 'Z'))
            return true;
    }
    return false;
}

// End of "Bearer <token>" or "Basic <credentials>" starting at `at`, or 0.
std::size_t schemeEnd(std::string_view text, std::size_t at) {
    if (startsWithAnyCase(text, at, "bearer")) {
        const std::size_t gap = at + 6;
        const std::size_t token = skipWhile(text, gap, isSpace);
        // Whitespace must follow the scheme, so "bearers" is not taken for one.
        if (token == gap)
            return 0;
        // Any character except whitespace and quotes belongs to the token, so a closing quote
        // around the header survives.
        const std::size_t end =
            skipWhile(text, token, [](char c) { return !isSpace(c) && !isQuote(c); });
        return end == token ? 0 : end;
    }
    if (startsWithAnyCase(text, at, "basic")) {
        const std::size_t gap = at + 5;
        const std::size_t credentials = skipWhile(text, gap, isSpace);
        if (credentials == gap)
            return 0;
        const std::size_t end = skipWhile(text, credentials, isBase64Char);
        // A run that stops at '-' or '_' is part of a longer word or name, not Base64.
        if (end == credentials || (end < text.size() && isTokenChar(text[end])) ||
            !looksEncoded(text.substr(credentials, end - credentials)))
            return 0;
        return end;
    }
    return 0;
}

// A name that says its value is a secret: any case, separators ignored.
bool isSecretName(std::string_view name, bool asParameter) {
    // Folding makes "Access-Token", "access_token" and "accessToken" all "accesstoken", which the
    // suffix "token" then matches.
    std::string folded;
    folded.reserve(name.size());
    for (const char c : name) {
        if (c != '_' && c != '-')
            folded += lower(c);
    }
    // "code=1234" is hidden, while "code: 404" stays, because a bare "code" before a colon is
    // often just an error number.
    if (asParameter && folded == "code")
        return true;
    constexpr std::array<std::string_view, 9> kSuffixes = {"token",      "password", "passwd",
                                                           "passphrase", "secret",   "accesscode",
                                                           "joincode",   "verifier", "apikey"};
    return std::any_of(kSuffixes.begin(), kSuffixes.end(),
                       [&](std::string_view suffix) { return folded.ends_with(suffix); });
}

// A range of offsets in the text, with `end` exclusive. For a quoted value it covers both quotes,
// so the caller has to write them back.
struct SecretValue {
    std::size_t start;
    std::size_t end;
    char quote; // the value's own quote, or 0 for a bare value
};

// The value after a secret's name that starts at `at`: "name": value,
// name=value or name: value.
std::optional<SecretValue> secretValueAt(std::string_view text, std::size_t at) {
    // A name is tried only at its first character, so it is judged whole and not again from its
    // middle.
    if (!isTokenChar(text[at]) || (at > 0 && isTokenChar(text[at - 1])))
        return std::nullopt;
    const std::size_t nameEnd = skipWhile(text, at, isTokenChar);
    const bool quotedName =
        at > 0 && text[at - 1] == '"' && nameEnd < text.size() && text[nameEnd] == '"';
    const std::string_view name = text.substr(at, nameEnd - at);

    std::size_t start = 0;
    // The '=' form allows no blanks around the sign; the colon form below does, and also accepts a
    // quoted name.
    if (!quotedName && nameEnd < text.size() && text[nameEnd] == '=') {
        if (!isSecretName(name, true))
            return std::nullopt;
        start = nameEnd + 1;
    } else {
        const std::size_t colon = skipWhile(text, quotedName ? nameEnd + 1 : nameEnd, isBlank);
        if (colon >= text.size() || text[colon] != ':' || !isSecretName(name, false))
            return std::nullopt;
        start = skipWhile(text, colon + 1, isBlank);
    }
    if (start >= text.size())
        return std::nullopt;

    if (const char quote = text[start]; isQuote(quote)) {
        std::size_t end = start + 1;
        // A backslash takes the next character with it, so an escaped quote does not end the
        // value.
        while (end < text.size() && text[end] != quote)
            end += text[end] == '\\' ? 2 : 1;
        // The limit matters for an unclosed quote, where the value runs to the end of the text,
        // and for a final backslash, which moves `end` past it.
        return SecretValue{start, std::min(end + 1, text.size()), quote};
    }
    std::size_t end = skipWhile(text, start, [](char c) { return !endsBareValue(c); });
    // "token: Bearer abc" hides the scheme's credentials too.
    end = std::max(end, schemeEnd(text, start));
    // An empty bare value, as in "token=&x=1", has nothing to hide.
    if (end == start)
        return std::nullopt;
    return SecretValue{start, end, 0};
}

} // namespace

std::string redactSecrets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = jwtEnd(text, at);
        if (end == 0)
            end = schemeEnd(text, at);
        if (end != 0) {
            out += kRedacted;
            at = end;
            continue;
        }
        if (const std::optional<SecretValue> value = secretValueAt(text, at)) {
            // Name and separator are kept: "token=abc&x=1" has its value at 6 to 9, so "token=" is
            // copied, the marker follows, and the scan goes on at "&x=1".
            out.append(text.substr(at, value->start - at));
            // Putting the quotes back keeps a quoted JSON value a string.
            if (value->quote != 0)
                out.append(1, value->quote).append(kRedacted).append(1, value->quote);
            else
                out.append(kRedacted);
            at = value->end;
            continue;
        }
        out += text[at++];
    }
    return out;
}

} // namespace quorlan
