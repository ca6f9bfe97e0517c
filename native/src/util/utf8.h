#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorlan::native {

// One step of strict UTF-8 decoding: no overlong forms, no surrogates,
// nothing above U+10FFFF.
struct Utf8Step {
    bool wellFormed = false;
    // The decoded code point; 0 when the step is not well formed.
    char32_t codePoint = 0;
    // Bytes taken: the whole sequence, or the maximal ill-formed subpart
    // (the longest prefix of a well-formed sequence, at least one byte).
    std::size_t length = 0;
};

// The step at text[index]; index must be inside text.
Utf8Step decodeUtf8At(std::string_view text, std::size_t index);

// Whether every step of text is well formed.
bool isValidUtf8(std::string_view text);

// Text from outside the library (program arguments, file names) made into
// UTF-8: every ill-formed sequence becomes one U+FFFD per maximal subpart,
// the way browsers and most runtimes decode.
std::string toUtf8Lossy(std::string_view bytes);

} // namespace quorlan::native
