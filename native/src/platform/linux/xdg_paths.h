#pragma once

#include <filesystem>
#include <optional>

namespace quorlan::native {

// The XDG data home: $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share; none when neither is usable.
std::optional<std::filesystem::path> xdgDataHome();

// Named in messages when xdgDataHome() has no answer.
inline constexpr const char *kNoDataHome = "XDG_DATA_HOME and HOME are not set";

// The XDG config home: $XDG_CONFIG_HOME when it is an absolute path, else
// $HOME/.config; none when neither is usable.
std::optional<std::filesystem::path> xdgConfigHome();

inline constexpr const char *kNoConfigHome = "XDG_CONFIG_HOME and HOME are not set";

} // namespace quorlan::native
