#pragma once

#include <string_view>

namespace quorlan {

// White space as Unicode defines it (ASCII blanks, no-break and typographic
// spaces, line and paragraph separators, the byte-order mark), over UTF-8.
std::string_view trimWhitespace(std::string_view text);

// Without the ASCII white space (space, tab, line feed, vertical tab, form
// feed, carriage return) at either end, as protocols and headers define it.
std::string_view trimAsciiSpace(std::string_view text);

// The last piece of the text split at runs of white space; empty for none.
std::string_view lastWord(std::string_view text);

} // namespace quorlan
