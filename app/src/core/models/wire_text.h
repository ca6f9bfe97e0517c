#pragma once

#include <string_view>

namespace quorlan {

// White space as Unicode defines it (ASCII blanks, no-break and typographic
// spaces, line and paragraph separators, the byte-order mark), over UTF-8.
std::string_view trimWhitespace(std::string_view text);

// The last piece of the text split at runs of white space; empty for none.
std::string_view lastWord(std::string_view text);

} // namespace quorlan
