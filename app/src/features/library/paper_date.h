#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace quorlan {

// The calendar date of a practice date that begins "YYYY-MM-DD" (anything may
// follow). Out-of-range months and days carry over as a calendar does, so
// "2024-13-40" is 9 February 2025. None for none, empty or any other text.
std::optional<std::chrono::year_month_day>
parsePaperDate(const std::optional<std::string> &practiceDate);

// "October 2024" for a parsed date, else the raw text when there is one,
// else "Undated". Always US English.
std::string paperDateLabel(const std::optional<std::string> &practiceDate);

// The parsed date's year in decimal digits; none without a parsed date.
std::optional<std::string> paperYear(const std::optional<std::string> &practiceDate);

} // namespace quorlan
