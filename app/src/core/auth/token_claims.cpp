/*
 * Reads hints out of a JWT without verifying it. jwtClaims cuts out the middle of three
 * dot-separated parts, decodes it through decodeBase64Url and parses the bytes as a JSON object;
 * accessTokenUserId builds on that and turns one claim into a signed 64-bit integer. A step that
 * finds its input unusable ends the chain with an empty optional.
 */
#include "core/auth/token_claims.h"

#include <QByteArray>
#include <charconv>
#include <cstdint>
#include <string>

namespace quorlan {

namespace {

std::optional<QByteArray> decodeBase64Url(std::string_view text) {
    std::string normalised(text);
    for (char &c : normalised) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    // JWT parts normally come without padding: 6 characters get two '=' to make 8, while 8 stay as
    // they are.
    while (normalised.size() % 4 != 0)
        normalised += '=';
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(normalised),
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace

std::optional<Json> jwtClaims(std::string_view token) {
    const std::size_t first = token.find('.');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::size_t second = token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        return std::nullopt;
    // For "a.bc.d" the dots are at 1 and 4, so this takes 4 - 1 - 1 = 2 characters from index 2:
    // "bc".
    const auto bytes = decodeBase64Url(token.substr(first + 1, second - first - 1));
    if (!bytes)
        return std::nullopt;
    try {
        // The JSON reader refuses bytes that are not UTF-8.
        Json claims = parseJson(std::string_view(bytes->constData(), bytes->size()));
        if (!claims.is_object())
            return std::nullopt;
        return claims;
    } catch (const JsonFormatError &) {
        return std::nullopt;
    }
}

std::optional<std::int64_t> accessTokenUserId(std::string_view token) {
    const auto claims = jwtClaims(token);
    if (!claims)
        return std::nullopt;
    const auto found = claims->find("user_id");
    if (found == claims->end())
        return std::nullopt;
    if (found->is_number_integer()) {
        // Above INT64_MAX the conversion below could not keep the value, so 9223372036854775808
        // gives none.
        if (found->is_number_unsigned() && found->get<std::uint64_t>() > INT64_MAX)
            return std::nullopt;
        return found->get<std::int64_t>();
    }
    if (found->is_string()) {
        const auto &text = found->get_ref<const std::string &>();
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The number must fill the whole text: "42" passes, while "42x", "" and an out-of-range
        // number do not.
        if (error != std::errc{} || end != text.data() + text.size())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

} // namespace quorlan
