/*
 * Turns wire JSON text into typed values and refuses whatever does not match. Text enters through
 * parseJson, which checks the nesting before it parses; JsonReader::of then puts a reader on an
 * object. Strict reads look the key up with require, check the kind and convert, and optional
 * reads ask has first and then use the strict read, so a present value of the wrong kind still
 * fails. Readers share the document by pointer and carry the path that error texts name.
 */
#include "core/models/json_reader.h"

#include <cmath>
#include <limits>

namespace quorlan {
namespace {

// Values nested deeper than this are refused before decoding: copying,
// comparing and writing a JSON value recurse once per level.
void checkNesting(std::string_view text) {
    int depth = 0;
    // Brackets inside a string are text, so they must not count towards the depth.
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string and an escaped backslash does not escape the quote behind it.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With the limit at 256, the 256th open bracket passes and the 257th throws.
            if (++depth > kMaxJsonDepth)
                throw JsonFormatError("Invalid JSON text: nested deeper than " +
                                      std::to_string(kMaxJsonDepth) + " levels");
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Either closer lowers the count; pairing the brackets is left to the parser. The test
            // against 0 keeps a stray closer from making the count negative.
            --depth;
        }
    }
}

// The integer rule: integers, and reals with no fractional part, that fit in
// 64 bits. NaN, infinities and integral reals beyond 64 bits are not integers.
std::optional<std::int64_t> asInteger(const Json &value) {
    // The library counts unsigned values as integers too, so they are held back for the next
    // branch, which checks their upper bound.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(unsignedValue);
    }
    if (value.is_number_float()) {
        const double real = value.get<double>();
        // -2^63 and 2^63 are exact doubles; the range is half-open.
        constexpr double kLimit = 9223372036854775808.0;
        // 3.0 gives 3 and 3.5 gives nothing. The range must be tested before the cast, as
        // converting a double that does not fit is undefined. Integer literals too large for the
        // library's 64-bit types also arrive here, since it parses them as doubles.
        if (!std::isfinite(real) || std::trunc(real) != real || real < -kLimit || real >= kLimit)
            return std::nullopt;
        return static_cast<std::int64_t>(real);
    }
    return std::nullopt;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Above both bases, so the single test against the base refuses a non-digit just as it refuses
    // 'a' in a decimal key.
    return 99;
}

} // namespace

namespace detail {

void throwKindError(std::string_view expected, std::string_view path, const Json &found) {
    throw JsonFormatError(std::string(expected) + std::string(path) + ", got " +
                          jsonTypeName(found));
}

void throwIntegerKeyError(std::string_view path, std::string_view key) {
    throw JsonFormatError("Expected an integer key at " + std::string(path) + "." +
                          std::string(key));
}

} // namespace detail

Json parseJson(std::string_view text) {
    checkNesting(text);
    // parse_error derives from Json::exception, so its handler must come first, or syntax errors
    // would be reported as numbers out of range. A text such as 1e999 takes the second handler.
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error &error) {
        throw JsonFormatError("Invalid JSON text at byte " + std::to_string(error.byte));
    } catch (const Json::exception &) {
        // A number too large for a double.
        throw JsonFormatError("Invalid JSON text: number out of range");
    }
}

std::string jsonTypeName(const Json &value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::string:
        return "String";
    // The library keeps signed and unsigned integers as two kinds; error texts call both "int".
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "int";
    case Json::value_t::number_float:
        return "double";
    case Json::value_t::boolean:
        return "bool";
    case Json::value_t::array:
        return "List";
    case Json::value_t::object:
        return "Map";
    case Json::value_t::binary:
        return "binary";
    case Json::value_t::discarded:
        break;
    }
    return "discarded";
}

JsonReader JsonReader::of(const Json &value, std::string path) {
    // The other methods call find on object_ without testing its kind; this check is what allows
    // it.
    if (!value.is_object())
        detail::throwKindError("Expected a JSON object at ", path, value);
    return JsonReader(&value, std::move(path));
}

std::string JsonReader::pathOf(std::string_view key) const {
    std::string out;
    // One extra character for the dot: "$.modules[0]" and "id" give "$.modules[0].id".
    out.reserve(path_.size() + 1 + key.size());
    out.append(path_).append(".").append(key);
    return out;
}

bool JsonReader::has(std::string_view key) const {
    const auto it = object_->find(key);
    return it != object_->end() && !it->is_null();
}

const Json &JsonReader::require(std::string_view key) const {
    const auto it = object_->find(key);
    // A null value is present and gets returned, so a strict read reports it as the wrong kind,
    // "got null", and not as a missing key.
    if (it == object_->end())
        throw JsonFormatError("Missing required key " + pathOf(key));
    return *it;
}

std::string JsonReader::string(std::string_view key) const {
    const Json &value = require(key);
    if (!value.is_string())
        detail::throwKindError("Expected String at ", pathOf(key), value);
    return value.get<std::string>();
}

std::optional<std::string> JsonReader::optString(std::string_view key) const {
    return readIfPresent<std::string>(key, [this](std::string_view k) { return string(k); });
}

std::int64_t JsonReader::integer(std::string_view key) const {
    const Json &value = require(key);
    const auto out = asInteger(value);
    if (!out)
        detail::throwKindError("Expected an integer at ", pathOf(key), value);
    return *out;
}

std::optional<std::int64_t> JsonReader::optInt(std::string_view key) const {
    return readIfPresent<std::int64_t>(key, [this](std::string_view k) { return integer(k); });
}

bool JsonReader::boolean(std::string_view key) const {
    const Json &value = require(key);
    // Nothing is coerced: 1 and "true" are refused.
    if (!value.is_boolean())
        detail::throwKindError("Expected bool at ", pathOf(key), value);
    return value.get<bool>();
}

std::optional<bool> JsonReader::optBool(std::string_view key) const {
    return readIfPresent<bool>(key, [this](std::string_view k) { return boolean(k); });
}

JsonReader JsonReader::child(std::string_view key) const {
    // require returns a reference into the document, so the child depends on the document's
    // lifetime and not on this reader's.
    return of(require(key), pathOf(key));
}

std::optional<JsonReader> JsonReader::optChild(std::string_view key) const {
    return readIfPresent<JsonReader>(key, [this](std::string_view k) { return child(k); });
}

Instant JsonReader::timestamp(std::string_view key) const {
    // A missing key or another kind already throws here; the error below is for strings that do
    // not parse.
    const std::string text = string(key);
    const auto instant = parseTimestamp(text);
    if (!instant)
        throw JsonFormatError("Expected an ISO-8601 timestamp at " + pathOf(key) + ", got \"" +
                              text + "\"");
    return *instant;
}

std::optional<Instant> JsonReader::optTimestamp(std::string_view key) const {
    return readIfPresent<Instant>(key, [this](std::string_view k) { return timestamp(k); });
}

std::vector<std::int64_t> JsonReader::intList(std::string_view key) const {
    return jsonIntList(require(key), pathOf(key));
}

std::string jsonString(const Json &value, const std::string &path) {
    if (!value.is_string())
        detail::throwKindError("Expected a string at ", path, value);
    return value.get<std::string>();
}

std::vector<std::int64_t> jsonIntList(const Json &value, const std::string &path) {
    if (!value.is_array())
        detail::throwKindError("Expected a JSON array at ", path, value);
    std::vector<std::int64_t> out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto element = asInteger(value[i]);
        // One bad element fails the whole list, and the error names its index, as in "$.ids[2]".
        if (!element)
            detail::throwKindError("Expected an integer at ", path + "[" + std::to_string(i) + "]",
                                   value[i]);
        out.push_back(*element);
    }
    return out;
}

std::optional<std::int64_t> parseIntegerKey(std::string_view key) {
    while (!key.empty() && isBlank(key.front()))
        key.remove_prefix(1);
    while (!key.empty() && isBlank(key.back()))
        key.remove_suffix(1);
    bool negative = false;
    if (!key.empty() && (key.front() == '+' || key.front() == '-')) {
        negative = key.front() == '-';
        key.remove_prefix(1);
    }
    int base = 10;
    // The sign is already off, so "-0x10" gives -16. "0x" alone is too short for this branch and
    // then fails on 'x' as a decimal digit.
    if (key.size() > 2 && key[0] == '0' && (key[1] == 'x' || key[1] == 'X')) {
        base = 16;
        key.remove_prefix(2);
    }
    // Reached by blank keys and by a sign with nothing behind it.
    if (key.empty())
        return std::nullopt;
    // Accumulate as a negative number so that the minimum value fits.
    std::int64_t value = 0;
    for (const char c : key) {
        const int digit = digitValue(c);
        // For "42" the value goes 0, -4, -42 and is negated at the end. The digit is tested first,
        // so a non-digit never enters the sum.
        if (digit >= base || __builtin_mul_overflow(value, base, &value) ||
            __builtin_sub_overflow(value, digit, &value))
            return std::nullopt;
    }
    if (negative)
        return value;
    // "9223372036854775808" ends at the minimum, which has no positive counterpart in 64 bits.
    // With a minus sign it is valid and was returned above.
    if (value == std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return -value;
}

Json formatTimestamp(const std::optional<Instant> &instant) {
    // nullptr becomes a JSON null.
    if (!instant)
        return nullptr;
    return formatTimestamp(*instant);
}

} // namespace quorlan
