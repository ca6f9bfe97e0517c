/*
 * Keeps the installed version in a small marker file beside the program and finds the path of the
 * running executable. Writing ends the version with a line feed, and reading cuts at the first
 * line break.
 */
#include "install/installation.h"

#include "install/atomic_file.h"

#include <system_error>

namespace quorlan::native {

Installation::Installation(std::filesystem::path exePath)
    : exePath_(std::move(exePath)) {}

std::optional<std::string> Installation::markedVersion() const {
    std::optional<std::string> content = readFileText(markerPath());
    if (content) {
        // Stopping at CR as well as LF keeps a stray carriage return out of the version.
        const std::size_t end = content->find_first_of("\r\n");
        if (end != std::string::npos)
            content->resize(end);
    }
    return content;
}

void Installation::mark(std::string_view version) const {
    writeFileAtomically(markerPath(), std::string(version) + "\n");
}

void Installation::unmark() const {
    removeFileIfPresent(markerPath());
}

std::optional<std::filesystem::path> runningExecutable() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty())
        return std::nullopt;
    return path;
}

} // namespace quorlan::native
