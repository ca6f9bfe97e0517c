/*
 * Parses release versions strictly and orders them. Parsing peels the text from the right, build
 * tag first and pre-release next, until only the dotted numbers remain, and one bad part rejects
 * the whole. The original text is kept for display and storage, while ordering uses just the
 * numbers and the pre-release identifiers.
 */
#include "install/version.h"

#include <algorithm>

namespace quorlan::native {
namespace {

constexpr std::size_t kMaxNumbers = 4;
constexpr std::size_t kMaxDigits = 18; // fits in 64 bits

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isIdentifier(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '-';
    });
}

// Gives at least one part, and empty parts are kept. An empty text or "1..2" therefore yields an
// empty part, which the callers refuse.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

// Has no overflow check; callers pass at most kMaxDigits digits.
std::uint64_t toNumber(std::string_view digits) {
    std::uint64_t value = 0;
    for (const char c : digits)
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

// Numeric identifiers order numerically and before alphanumeric ones.
std::strong_ordering compareIdentifiers(const std::string &a, const std::string &b) {
    const bool aNumeric = isDigits(a);
    const bool bNumeric = isDigits(b);
    if (aNumeric && bNumeric) {
        if (a.size() <= kMaxDigits && b.size() <= kMaxDigits)
            return toNumber(a) <=> toNumber(b);
        // Longer numbers might not fit in 64 bits, so length decides first; among digits of equal
        // length, text order is numeric order.
        return a.size() != b.size() ? a.size() <=> b.size() : a <=> b;
    }
    if (aNumeric != bNumeric)
        return aNumeric ? std::strong_ordering::less : std::strong_ordering::greater;
    return a <=> b;
}

} // namespace

std::optional<Version> Version::parse(std::string_view text) {
    Version version;
    version.text_ = std::string(text);
    // The build tag must go before the dash is looked for, as it may hold one itself: "1.2.0+a-b"
    // has no pre-release.
    if (const std::size_t plus = text.find('+'); plus != std::string_view::npos) {
        for (const std::string_view part : split(text.substr(plus + 1), '.'))
            if (!isIdentifier(part))
                return std::nullopt;
        text = text.substr(0, plus);
    }
    // Only the first dash separates, so "1.0-beta-2" has the single identifier "beta-2".
    if (const std::size_t dash = text.find('-'); dash != std::string_view::npos) {
        for (const std::string_view part : split(text.substr(dash + 1), '.')) {
            if (!isIdentifier(part))
                return std::nullopt;
            version.preRelease_.emplace_back(part);
        }
        text = text.substr(0, dash);
    }
    const std::vector<std::string_view> numbers = split(text, '.');
    if (numbers.size() > kMaxNumbers)
        return std::nullopt;
    for (const std::string_view number : numbers) {
        // The digit limit is what lets toNumber() run without overflow.
        if (!isDigits(number) || number.size() > kMaxDigits)
            return std::nullopt;
        version.numbers_.push_back(toNumber(number));
    }
    return version;
}

std::strong_ordering operator<=>(const Version &a, const Version &b) {
    for (std::size_t i = 0; i < kMaxNumbers; ++i) {
        const std::uint64_t left = i < a.numbers_.size() ? a.numbers_[i] : 0;
        const std::uint64_t right = i < b.numbers_.size() ? b.numbers_[i] : 0;
        if (left != right)
            return left <=> right;
    }
    // Reached only with equal numbers: "1.2.0-beta" comes before "1.2".
    if (a.preRelease_.empty() != b.preRelease_.empty())
        return a.preRelease_.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    for (std::size_t i = 0; i < std::min(a.preRelease_.size(), b.preRelease_.size()); ++i)
        if (const auto order = compareIdentifiers(a.preRelease_[i], b.preRelease_[i]); order != 0)
            return order;
    // When the shared identifiers are equal, the shorter list comes first: "1.0-beta" before
    // "1.0-beta.1".
    return a.preRelease_.size() <=> b.preRelease_.size();
}

} // namespace quorlan::native
