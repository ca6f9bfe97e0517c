#pragma once

#include <string>
#include <string_view>

namespace quorlan {

// The file name of a key's sealed file: the SHA-256 of the key's UTF-8 bytes
// in 64 lower-case hexadecimal digits. The key itself never reaches the file
// system, so no key can name a path outside the media folder.
std::string mediaFileName(std::string_view key);

// The MIME type by the key's extension (after the last "."), in any case;
// "image/png" for an unlisted extension or none.
std::string mediaContentType(std::string_view key);

} // namespace quorlan
