/*
 * Reads dates with a fixed pattern and calendar arithmetic, independent of the locale's month
 * names. A retry value is tried as a whole number first and as a date only when that fails, and
 * either way the wait is never negative.
 */
#include "core/http/http_date.h"

#include "core/models/wire_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <regex>
#include <string>

namespace quorlan {

namespace {

// The pattern passes in only two or four digits, so the conversion cannot fail or overflow an int.
int number(const std::csub_match &match) {
    int value = 0;
    std::from_chars(match.first, match.second, value);
    return value;
}

} // namespace

std::optional<Instant> parseHttpDate(std::string_view text) {
    static const std::regex pattern(
        R"(^\w{3}, (\d{2}) (\w{3}) (\d{4}) (\d{2}):(\d{2}):(\d{2}) GMT$)");
    static constexpr std::array<std::string_view, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto trimmed = trimAsciiSpace(text);
    std::cmatch match;
    if (!std::regex_match(trimmed.data(), trimmed.data() + trimmed.size(), match, pattern))
        return std::nullopt;
    unsigned month = 0;
    for (unsigned i = 0; i < kMonths.size(); ++i) {
        // The comparison is case-sensitive: "nov" fits the pattern but leaves month at 0.
        if (match.str(2) == kMonths[i])
            month = i + 1;
    }
    if (month == 0)
        return std::nullopt;
    using namespace std::chrono;
    // Counting days from the first of the month lets any day number work: 31 Feb 1994 is 1 Feb
    // plus 30 days, 3 March.
    const sys_days firstOfMonth = year(number(match[3])) / std::chrono::month(month) / 1;
    return Instant(firstOfMonth + days(number(match[1]) - 1) + hours(number(match[4])) +
                   minutes(number(match[5])) + seconds(number(match[6])));
}

std::optional<std::chrono::milliseconds> parseRetryAfter(std::optional<std::string_view> value,
                                                         Instant now) {
    using namespace std::chrono;
    if (!value)
        return std::nullopt;
    auto text = trimAsciiSpace(*value);
    // from_chars accepts no leading plus. It is dropped only before a digit, so "+-5" is not read
    // as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] >= '0' && text[1] <= '9')
        text.remove_prefix(1);
    long long count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // The number must use up the whole text: "1.5" stops at the point, is no date either, and
    // gives none. A count too large for long long also gives none.
    if (!text.empty() && error == std::errc() && end == text.data() + text.size()) {
        // Far beyond any sensible wait; kept from overflowing the duration.
        constexpr long long kMaxSeconds = 1LL << 40;
        return milliseconds(seconds(std::clamp(count, 0LL, kMaxSeconds)));
    }
    if (const auto date = parseHttpDate(*value))
        return std::max(duration_cast<milliseconds>(*date - now), milliseconds::zero());
    return std::nullopt;
}

} // namespace quorlan
