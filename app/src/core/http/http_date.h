#pragma once

#include "core/clock/instant.h"

#include <chrono>
#include <optional>
#include <string_view>

namespace quorlan {

// An HTTP date ("Tue, 15 Nov 1994 08:12:31 GMT") as an instant; none when the
// text is not in that form or names no known month. The day name is not
// checked, and fields are not range-checked: an overflowing value carries
// into the next larger unit.
std::optional<Instant> parseHttpDate(std::string_view text);

// A Retry-After value: whole seconds (a negative count is zero), or an HTTP
// date less `now` (zero when past); none when absent or neither.
std::optional<std::chrono::milliseconds> parseRetryAfter(std::optional<std::string_view> value,
                                                         Instant now);

} // namespace quorlan
