/*
 * Reads the leading year, month and day of a practice date by hand and derives a month label and a
 * year from them. Both texts go through the one parser, so a date that carries into another month
 * or year moves in both alike. When parsing fails, the label falls back to the raw text or
 * "Undated", and the year to none.
 */
#include "features/library/paper_date.h"

#include <array>
#include <string_view>

namespace quorlan {
namespace {

using namespace std::chrono;

constexpr std::array<std::string_view, 12> kMonthNames{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal value of `count` digits at `at`, or -1 when one is no digit.
int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!isDigit(text[i]))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

std::optional<year_month_day> parsePaperDate(const std::optional<std::string> &practiceDate) {
    // The length check covers the fixed positions read below, up to text[9].
    if (!practiceDate || practiceDate->size() < 10)
        return std::nullopt;
    const std::string_view text = *practiceDate;
    if (text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const int y = digitsAt(text, 0, 4);
    const int m = digitsAt(text, 5, 2);
    const int d = digitsAt(text, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return std::nullopt;
    // Carry: month 0 is December of the year before, day 0 the last day of
    // the month before, and so on upwards.
    const int monthIndex = y * 12 + (m - 1);
    // Integer division rounds towards zero, so a negative index is shifted by 11 first to round
    // down: year 0000 with month 00 gives index -1, hence year -1 and month 12.
    const int carriedYear = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
    const int carriedMonth = monthIndex - carriedYear * 12 + 1;
    const sys_days first = year{carriedYear} / month{static_cast<unsigned>(carriedMonth)} / 1;
    // Counting on from the first of the month does the day carry: 2024-02-30 becomes 1 March 2024.
    return year_month_day{first + days{d - 1}};
}

std::string paperDateLabel(const std::optional<std::string> &practiceDate) {
    if (const auto date = parsePaperDate(practiceDate)) {
        const auto monthNumber = static_cast<unsigned>(date->month());
        return std::string(kMonthNames[monthNumber - 1]) + " " +
               std::to_string(static_cast<int>(date->year()));
    }
    if (practiceDate && !practiceDate->empty())
        return *practiceDate;
    return "Undated";
}

std::optional<std::string> paperYear(const std::optional<std::string> &practiceDate) {
    if (const auto date = parsePaperDate(practiceDate))
        return std::to_string(static_cast<int>(date->year()));
    return std::nullopt;
}

} // namespace quorlan
