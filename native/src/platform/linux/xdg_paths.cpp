#include "platform/linux/xdg_paths.h"

#include <cstdlib>
#include <string_view>

namespace quorlan::native {

std::optional<std::filesystem::path> xdgDataHome() {
    if (const char *dataHome = std::getenv("XDG_DATA_HOME");
        dataHome != nullptr && dataHome[0] == '/')
        return std::filesystem::path(dataHome);
    if (const char *home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "share";
    return std::nullopt;
}

} // namespace quorlan::native
