#pragma once

#include <string>
#include <string_view>

namespace quorlan::native {

// Text from outside the library (program arguments, file names) made into
// UTF-8: every ill-formed sequence becomes one U+FFFD per maximal subpart,
// the way browsers and most runtimes decode.
std::string toUtf8Lossy(std::string_view bytes);

// The text without Unicode white space (White_Space property) at either end.
// The input must be valid UTF-8.
std::string_view trimWhiteSpace(std::string_view text);

} // namespace quorlan::native
