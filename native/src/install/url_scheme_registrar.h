#pragma once

#include <filesystem>
#include <string_view>

namespace quorlan::native {

// The file name (desktop id) of the entry that handles quorlan: links.
inline constexpr std::string_view kUrlHandlerDesktopId = "quorlan-url-handler.desktop";

// Registers the program as the user's handler of quorlan: links the way
// freedesktop desktops look them up: a desktop entry under the data home's
// applications folder, named the default handler in the config home's
// mimeapps.list. Failures throw FfiError.
class UrlSchemeRegistrar {
public:
    UrlSchemeRegistrar(std::filesystem::path dataHome, std::filesystem::path configHome);

    // Writes (or rewrites) both files for the executable at exePath, which is
    // trimmed of white space first. Refused, with nothing written: an empty
    // path, one with a double quote, one with a control character.
    void registerScheme(std::string_view exePath) const;
    // Removes both; what is not there counts as removed.
    void unregisterScheme() const;

    std::filesystem::path desktopEntryPath() const;
    std::filesystem::path mimeAppsPath() const;

private:
    void writeDefaultHandler(bool set) const;

    std::filesystem::path dataHome_;
    std::filesystem::path configHome_;
};

} // namespace quorlan::native
