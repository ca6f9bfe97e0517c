#pragma once

#include "core/models/home_response.h"

#include <string>
#include <string_view>

namespace quorlan {

// The form both the search key and the searched texts take: lower case,
// accents and a few letters folded to plain Latin, apostrophes dropped,
// every run of white space one blank. Nothing is trimmed.
std::string normalizeSearch(std::string_view text);

// Everything a student may type to find the paper, normalised: title, date,
// form label and type, region, subject in long and short form.
std::string searchTextOf(const PastpaperRow &row);

// The key a query searches with: trimmed, then normalised.
std::string searchKey(std::string_view query);

} // namespace quorlan
