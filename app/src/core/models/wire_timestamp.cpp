/*
 * Converts between timestamp text and a count of microseconds since 1970 in UTC. Parsing walks a
 * Cursor over the text to fill a Fields, turns that into seconds by calendar arithmetic when a
 * zone was given or through mktime when not, then scales to microseconds. Formatting goes the
 * other way, splitting the count into days and time of day. Both calendar functions count years
 * from March, which puts the leap day last in the year.
 */
#include "core/models/wire_timestamp.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace quorlan {
namespace {

using std::int64_t;

constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kSecondsPerDay = 86'400;

// Days since 1970-01-01 of a proleptic Gregorian date; month 1..12.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
    // January and February belong to the year that began the March before.
    year -= month <= 2 ? 1 : 0;
    // Eras are blocks of 400 years, or 146097 days. Subtracting 399 makes the division round down
    // for negative years, so yearOfEra stays within 0..399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // (153 * m + 2) / 5 is the number of days before month m counted from March: 31 for April (m =
    // 1), 306 for January (m = 10).
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01, so 1970-01-01 gives 0.
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    int64_t year;
    int month;
    int day;
};

// The inverse of daysFromCivil. Day 0 becomes 719468: era 4, day 135080 of it, year 369, day 306
// of that year, shifted month 10, hence 1970-01-01.
CivilDate civilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days gathered so far, so that dividing by 365 gives whole years even on
    // the last day of a leap year.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Parts the text leaves out stay zero, so a bare date means midnight. The parser checks digits,
// not ranges: month 13 or day 0 can arrive here. A positive zone offset lies east of UTC.
struct Fields {
    int64_t year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int64_t micros = 0;
    bool hasZone = false;
    int64_t zoneOffsetSeconds = 0;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A cursor over the text. Every optional part of the grammar is decided by its
// first character alone, so after the year (whose length is tried from the
// longest) the parse never backtracks.
class Cursor {
public:
    Cursor(std::string_view text, std::size_t at)
        : text_(text)
        , at_(at) {}

    bool atEnd() const { return at_ == text_.size(); }
    // The null character at the end matches nothing the parser asks for, so eat and the digit
    // tests need no bounds check of their own.
    char peek() const { return atEnd() ? '\0' : text_[at_]; }
    bool eat(char c) {
        if (peek() != c)
            return false;
        ++at_;
        return true;
    }
    // Moves only on success; a failed call leaves both the position and out as they were.
    bool twoDigits(int &out) {
        if (at_ + 2 > text_.size() || !isDigit(text_[at_]) || !isDigit(text_[at_ + 1]))
            return false;
        out = (text_[at_] - '0') * 10 + (text_[at_ + 1] - '0');
        at_ += 2;
        return true;
    }
    // ":"? followed by two digits, if the next character starts one.
    // Returns false when it starts one but does not complete it.
    bool optionalPair(int &out, bool &present) {
        // The colon is optional each time, so "09:00" and "0900" read alike. Callers need present
        // to tell a missing pair from one that was read.
        present = peek() == ':' || isDigit(peek());
        if (!present)
            return true;
        eat(':');
        return twoDigits(out);
    }
    // One or more digits; the first six count as microseconds.
    bool fraction(int64_t &micros) {
        int count = 0;
        int64_t value = 0;
        while (isDigit(peek())) {
            if (count < 6)
                value = value * 10 + (peek() - '0');
            ++count;
            ++at_;
        }
        // Scales a short fraction up: ".25" gives 25 after two digits, then 250000. Digits past
        // the sixth are consumed but dropped.
        for (int i = count; i < 6; ++i)
            value *= 10;
        micros = value;
        return count > 0;
    }

private:
    std::string_view text_;
    std::size_t at_;
};

bool parseZone(Cursor &cursor, Fields &out) {
    const bool blank = cursor.eat(' ');
    if (cursor.eat('Z') || cursor.eat('z')) {
        out.hasZone = true;
        return true;
    }
    const char sign = cursor.peek();
    // No zone is fine, but a blank promised one, so a trailing blank fails. Other leftovers are
    // caught by atEnd in parseAfterYear.
    if (sign != '+' && sign != '-')
        return !blank;
    cursor.eat(sign);
    int hours = 0;
    int minutes = 0;
    bool hasMinutes = false;
    if (!cursor.twoDigits(hours) || !cursor.optionalPair(minutes, hasMinutes))
        return false;
    out.hasZone = true;
    out.zoneOffsetSeconds = (sign == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
    return true;
}

bool parseTime(Cursor &cursor, Fields &out) {
    if (!cursor.twoDigits(out.hour))
        return false;
    bool hasMinute = false;
    if (!cursor.optionalPair(out.minute, hasMinute))
        return false;
    // Seconds can only follow minutes and a fraction only seconds, so "T09.5" stops at the point
    // and is refused as leftover text.
    if (hasMinute) {
        bool hasSecond = false;
        if (!cursor.optionalPair(out.second, hasSecond))
            return false;
        if (hasSecond && (cursor.eat('.') || cursor.eat(',')) && !cursor.fraction(out.micros))
            return false;
    }
    return parseZone(cursor, out);
}

// Everything after a year of the given digit count.
bool parseAfterYear(std::string_view text, std::size_t at, Fields &out) {
    Cursor cursor(text, at);
    cursor.eat('-');
    if (!cursor.twoDigits(out.month))
        return false;
    cursor.eat('-');
    if (!cursor.twoDigits(out.day))
        return false;
    // A zone is only looked for after a time; a date directly followed by "Z" is refused.
    if (cursor.eat('T') || cursor.eat(' ')) {
        if (!parseTime(cursor, out))
            return false;
    }
    return cursor.atEnd();
}

bool parseFields(std::string_view text, Fields &out) {
    std::size_t at = 0;
    int sign = 1;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        sign = text[0] == '-' ? -1 : 1;
        at = 1;
    }
    std::size_t run = 0;
    while (at + run < text.size() && isDigit(text[at + run]))
        ++run;
    // The longest year that lets the whole text parse wins. "20261011" fails as year 202610 (no
    // day left) and as 20261 (one digit left for the day), then succeeds as 2026, 10, 11. Each try
    // fills a fresh candidate, so failed ones leave nothing behind.
    for (std::size_t yearDigits = 6; yearDigits >= 4; --yearDigits) {
        if (yearDigits > run)
            continue;
        Fields candidate;
        if (!parseAfterYear(text, at + yearDigits, candidate))
            continue;
        int64_t year = 0;
        for (std::size_t i = 0; i < yearDigits; ++i)
            year = year * 10 + (text[at + i] - '0');
        candidate.year = sign * year;
        out = candidate;
        return true;
    }
    return false;
}

int64_t secondsSinceEpochUtc(const Fields &f) {
    // Month and day out of their range carry into the next unit, as
    // calendar arithmetic does.
    const int64_t monthIndex = f.month - 1;
    // Rounds down, so month 0 becomes December of the year before (index -1, carry -1, month 12)
    // and month 13 becomes January of the next.
    const int64_t yearCarry = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
    const int64_t month = monthIndex - yearCarry * 12 + 1;
    const int64_t days = daysFromCivil(f.year + yearCarry, month, 1) + (f.day - 1);
    // Local time minus its offset is UTC: 09:00 at +02:00 gives 32400 - 7200 = 25200, or 07:00.
    return days * kSecondsPerDay + f.hour * 3600 + f.minute * 60 + f.second - f.zoneOffsetSeconds;
}

std::optional<int64_t> secondsSinceEpochLocal(const Fields &f) {
    std::tm local{};
    local.tm_year = static_cast<int>(f.year - 1900);
    local.tm_mon = f.month - 1;
    local.tm_mday = f.day;
    local.tm_hour = f.hour;
    local.tm_min = f.minute;
    local.tm_sec = f.second;
    // Lets mktime work out whether daylight saving applies on that date.
    local.tm_isdst = -1;
    // A result of -1 is also the valid second before 1970, so only errno tells failure apart, and
    // it must be cleared first.
    errno = 0;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1) && errno != 0)
        return std::nullopt;
    return static_cast<int64_t>(seconds);
}

} // namespace

std::optional<Instant> parseTimestamp(std::string_view text) {
    Fields fields;
    if (!parseFields(text, fields))
        return std::nullopt;
    const std::optional<int64_t> seconds =
        fields.hasZone ? secondsSinceEpochUtc(fields) : secondsSinceEpochLocal(fields);
    int64_t micros = 0;
    // Six-digit years can exceed 64 bits of microseconds: year 999999 gives no value. The fraction
    // is added for instants before 1970 too, as it counts forward from its second.
    if (!seconds || __builtin_mul_overflow(*seconds, kMicrosPerSecond, &micros) ||
        __builtin_add_overflow(micros, fields.micros, &micros))
        return std::nullopt;
    return Instant(std::chrono::microseconds(micros));
}

std::string formatTimestamp(Instant instant) {
    constexpr int64_t kMicrosPerDay = kSecondsPerDay * kMicrosPerSecond;
    const int64_t micros = instant.time_since_epoch().count();
    int64_t days = micros / kMicrosPerDay;
    int64_t ofDay = micros % kMicrosPerDay;
    // Division rounds toward zero, so instants before 1970 need a borrowed day: -1 microsecond
    // becomes day -1 at 23:59:59.999.
    if (ofDay < 0) {
        ofDay += kMicrosPerDay;
        --days;
    }
    const CivilDate date = civilFromDays(days);
    const int64_t seconds = ofDay / kMicrosPerSecond;
    const int millis = static_cast<int>(ofDay % kMicrosPerSecond / 1000);

    char year[24];
    // The sign is written apart so that the padding gives four digits after it, as in "-0001".
    const long long absYear = date.year < 0 ? -date.year : date.year;
    std::snprintf(year, sizeof year, "%s%04lld", date.year < 0 ? "-" : "", absYear);
    char rest[40];
    std::snprintf(rest, sizeof rest, "-%02d-%02dT%02d:%02d:%02d.%03dZ", date.month, date.day,
                  static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60), millis);
    return std::string(year) + rest;
}

std::string formatTimestampMicros(Instant instant) {
    std::string text = formatTimestamp(instant);
    // What formatTimestamp cut off, brought into 0..999 to match its rounding down: -1 becomes
    // 999, completing ".999" to ".999999".
    int64_t micros = instant.time_since_epoch().count() % 1000;
    if (micros < 0)
        micros += 1000;
    if (micros != 0) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(micros));
        // Goes in just before the closing "Z".
        text.insert(text.size() - 1, digits);
    }
    return text;
}

} // namespace quorlan
