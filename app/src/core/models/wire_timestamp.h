#pragma once

#include "core/clock/instant.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorlan {

// Reads an ISO-8601 timestamp in the lenient form the backend and older
// caches use: a date of four to six year digits (optionally signed), optionally
// a time down to fraction digits, optionally a zone. A text without a zone is
// local time of this computer. Gives no value for any other text and for
// instants outside the range of `Instant`.
std::optional<Instant> parseTimestamp(std::string_view text);

// "2026-10-11T09:00:00.000Z": UTC, milliseconds, anything finer cut off.
std::string formatTimestamp(Instant instant);

// The form of the application's own files and reports: as formatTimestamp,
// with three more digits of microseconds only when those are not zero
// ("2026-10-11T09:00:00.000250Z").
std::string formatTimestampMicros(Instant instant);

} // namespace quorlan
