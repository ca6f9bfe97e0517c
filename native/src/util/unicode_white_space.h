#pragma once

#include <string_view>

namespace quorlan::native {

// Whether the code point has the Unicode White_Space property.
bool isUnicodeWhiteSpace(char32_t c);

// The text without Unicode white space (White_Space property) at either end.
// An ill-formed UTF-8 sequence counts as no white space.
std::string_view trimWhiteSpace(std::string_view text);

} // namespace quorlan::native
