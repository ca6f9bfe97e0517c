/*
 * Resolves the user's data and config base folders from the environment, through one helper that
 * ranks the specific variable above HOME.
 */
#include "platform/linux/xdg_paths.h"

#include <cstdlib>
#include <string_view>

namespace quorlan::native {

namespace {

std::optional<std::filesystem::path> xdgHome(const char *variable, const char *underHome) {
    // A relative or empty value is ignored, so XDG_DATA_HOME=data falls through to HOME.
    if (const char *set = std::getenv(variable); set != nullptr && set[0] == '/')
        return std::filesystem::path(set);
    if (const char *home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return std::filesystem::path(home) / underHome;
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> xdgDataHome() {
    return xdgHome("XDG_DATA_HOME", ".local/share");
}

std::optional<std::filesystem::path> xdgConfigHome() {
    return xdgHome("XDG_CONFIG_HOME", ".config");
}

} // namespace quorlan::native
