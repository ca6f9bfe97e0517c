#pragma once

#include <filesystem>
#include <optional>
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

    // The registrar for this user's XDG data and config homes; none when
    // neither the XDG variables nor HOME name them.
    static std::optional<UrlSchemeRegistrar> forCurrentUser();

    // The path trimmed of white space, or FfiError (bad argument) for an
    // empty path, one with a double quote, one with a control character.
    static std::string_view checkedPath(std::string_view exePath);

    // Writes (or rewrites) both files for the executable at exePath, which
    // passes checkedPath() first: a refused path writes nothing.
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
