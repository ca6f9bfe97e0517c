/*
 * Turns the program's arguments into at most one installer hook and then ends the process. The
 * argument readers both drop the program name, so the hook marker comes first and the version
 * second. Arguments without a known marker return to the caller untouched, which lets a normal
 * start go on.
 */
#include "install/startup_hooks.h"

#include "install/atomic_file.h"
#include "install/installation.h"
#include "install/version.h"
#include "util/utf8.h"

namespace quorlan::native {

std::optional<std::vector<std::string>> startupArguments(std::int32_t argc,
                                                         const char *const *argv) {
    if (argv == nullptr || argc <= 0)
        return std::nullopt;
    std::vector<std::string> kept;
    for (std::int32_t i = 0; i < argc; ++i)
        if (argv[i] != nullptr)
            kept.push_back(toUtf8Lossy(argv[i]));
    // Tested before the program path is dropped: only an argv without usable entries gives none,
    // while a path alone gives an empty list.
    if (kept.empty())
        return std::nullopt;
    kept.erase(kept.begin());
    return kept;
}

std::vector<std::string> processArguments(const std::filesystem::path &cmdline) {
    std::vector<std::string> arguments;
    std::optional<std::string> content;
    try {
        content = readFileText(cmdline);
    } catch (const std::system_error &) {
        return arguments;
    }
    if (!content)
        return arguments;
    // Each argument ends with a NUL, so the last one leaves nothing behind and adds no empty
    // argument; an empty argument in the middle is kept.
    std::string_view rest = *content;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\0');
        arguments.push_back(toUtf8Lossy(rest.substr(0, end)));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    return arguments;
}

StartupHooks::StartupHooks(Context context)
    : context_(std::move(context)) {}

void StartupHooks::run(const std::vector<std::string> &arguments) const {
    if (arguments.empty())
        return;
    const std::string &marker = arguments.front();
    const bool installs = marker == kInstallHookMarker || marker == kUpdateHookMarker;
    if (!installs && marker != kObsoleteHookMarker && marker != kUninstallHookMarker)
        return;

    // A missing or unreadable version skips the work, uninstall included, but still reaches the
    // exit below.
    const std::optional<Version> version =
        arguments.size() > 1 ? Version::parse(arguments[1]) : std::nullopt;
    if (version) {
        try {
            if (installs)
                install(version->text());
            else if (marker == kUninstallHookMarker)
                uninstall();
        } catch (const std::exception &) {
            // A hook is attempted once; the installer goes on either way.
        }
    }
    context_.exit(0);
}

// The marker comes first and its failure is swallowed, so the scheme is registered even when the
// program's folder cannot be written.
void StartupHooks::install(std::string_view version) const {
    if (!context_.exePath)
        return;
    try {
        Installation(*context_.exePath).mark(version);
    } catch (const std::system_error &) {
        // Without the marker this copy only stops updating itself.
    }
    if (context_.registrar)
        context_.registrar->registerScheme(toUtf8Lossy(context_.exePath->string()));
}

// The two removals are independent: a failure in the first must not keep the second from running.
void StartupHooks::uninstall() const {
    if (context_.registrar) {
        try {
            context_.registrar->unregisterScheme();
        } catch (const std::exception &) {
            // The marker still goes.
        }
    }
    if (context_.exePath)
        Installation(*context_.exePath).unmark();
}

} // namespace quorlan::native
