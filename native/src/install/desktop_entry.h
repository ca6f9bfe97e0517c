#pragma once

#include <string>
#include <string_view>

namespace quorlan::native {

// The MIME type under which desktops look up the handler of quorlan: links.
inline constexpr std::string_view kSchemeMimeType = "x-scheme-handler/quorlan";

// The desktop entry that makes the program at exePath the handler of
// quorlan: links. The path must hold no control character and no double
// quote: the caller refuses those, so no path can add a line to the entry.
std::string urlHandlerDesktopEntry(std::string_view exePath);

// One Exec argument as a desktop entry stores it: in double quotes, with the
// characters that are special inside quotes escaped, literal percent signs
// doubled, and then the string escape of backslashes applied on top.
std::string execArgument(std::string_view argument);

} // namespace quorlan::native
