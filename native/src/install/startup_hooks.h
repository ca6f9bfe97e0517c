#pragma once

#include "install/url_scheme_registrar.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlan::native {

// The first argument with which our installer and updater start the
// program to run a hook; the version that the event installs follows it.
inline constexpr std::string_view kInstallHookMarker = "--install-hook";
inline constexpr std::string_view kUpdateHookMarker = "--update-hook";
inline constexpr std::string_view kObsoleteHookMarker = "--obsolete-hook";
inline constexpr std::string_view kUninstallHookMarker = "--uninstall-hook";

// The argument list from the program's argv: NULL entries skipped, text made
// valid UTF-8, the program path dropped. None when argv gives nothing
// (NULL, a count below 1, or only NULL entries): the caller then takes the
// process's own arguments.
std::optional<std::vector<std::string>> startupArguments(std::int32_t argc,
                                                         const char *const *argv);

// The process's own arguments without the program name, from a
// NUL-separated command line such as /proc/self/cmdline; empty when it
// cannot be read.
std::vector<std::string> processArguments(const std::filesystem::path &cmdline);

// Runs the hook that the arguments ask for and ends the process, or returns
// when they ask for none. Install and update register the URL scheme for the
// program and mark its installation with the version; uninstall removes
// both. A hook runs only when its version can be read; its failures are
// dropped and the process still ends with 0.
class StartupHooks {
public:
    struct Context {
        std::optional<std::filesystem::path> exePath; // none: nothing to register or mark
        std::optional<UrlSchemeRegistrar> registrar;  // none: the user's homes are unknown
        std::function<void(int exitCode)> exit;       // does not return in the program
    };

    explicit StartupHooks(Context context);

    void run(const std::vector<std::string> &arguments) const;

private:
    void install(std::string_view version) const;
    void uninstall() const;

    Context context_;
};

} // namespace quorlan::native
