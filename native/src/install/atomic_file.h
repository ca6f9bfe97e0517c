#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace quorlan::native {

// Small whole-file operations; failures throw std::system_error with the
// system's error code.

// The whole file, or none when it does not exist.
std::optional<std::string> readFileText(const std::filesystem::path &path);

// Replaces the file in one step (a temporary file beside it, then a rename),
// so a reader never sees half of it. A symbolic link is followed and its
// target replaced. An existing file keeps its permission bits; a new one gets
// mode.
void writeFileAtomically(const std::filesystem::path &path, std::string_view content,
                         mode_t mode = 0644);

// Removes the file; a file that is not there counts as removed.
void removeFileIfPresent(const std::filesystem::path &path);

} // namespace quorlan::native
