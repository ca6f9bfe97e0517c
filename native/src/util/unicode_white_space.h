#pragma once

namespace quorlan::native {

// Whether the code point has the Unicode White_Space property.
bool isUnicodeWhiteSpace(char32_t c);

} // namespace quorlan::native
