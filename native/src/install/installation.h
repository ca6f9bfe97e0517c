#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorlan::native {

// The file that the install and update hooks leave beside the program. Its
// one line is the installed version; a copy without it was not installed by
// our installer and does not update itself.
inline constexpr std::string_view kInstallMarkerName = "quorlan.installed";

// The installation a program file belongs to: the folder that holds it.
class Installation {
public:
    explicit Installation(std::filesystem::path exePath);

    const std::filesystem::path &exePath() const { return exePath_; }
    std::filesystem::path folder() const { return exePath_.parent_path(); }
    std::filesystem::path markerPath() const { return folder() / kInstallMarkerName; }

    // The version the marker names, none without a marker. A marker that
    // cannot be read throws std::system_error.
    std::optional<std::string> markedVersion() const;
    // Write or remove the marker; failures throw std::system_error.
    void mark(std::string_view version) const;
    void unmark() const;

private:
    std::filesystem::path exePath_;
};

// The full path of the running executable, none when it cannot be found.
std::optional<std::filesystem::path> runningExecutable();

} // namespace quorlan::native
