#pragma once

#include <string>
#include <string_view>

namespace quorlan::native {

// ASCII-only character helpers: names, schemes, hosts and keys are compared
// and parsed byte by byte, whatever the locale.

char asciiLower(char c);
std::string asciiLower(std::string_view text);

// The value of a hexadecimal digit in either case, or -1.
int hexValue(char c);

// The text without ASCII white space (space, \t, \n, \v, \f, \r) at either end.
std::string_view trimAscii(std::string_view text);

} // namespace quorlan::native
