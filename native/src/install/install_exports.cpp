// Start-up hooks, URL-scheme registration and the legacy uninstall.
#include "ffi/frame.h"
#include "install/installation.h"
#include "install/legacy_uninstall.h"
#include "install/startup_hooks.h"
#include "install/url_scheme_registrar.h"
#include "platform/linux/xdg_paths.h"
#include "quorlan_native.h"

#include <cstdlib>

namespace frame = quorlan::native::frame;
using namespace quorlan::native;

// Uses the caller's argv when it holds at least one entry, and otherwise reads the command line
// from the proc file system.
extern "C" int32_t qn_startup(int32_t argc, const char *const *argv) {
    return frame::guard("qn_startup", [&] {
        // A list holding just the program path comes back empty but present, so it does not set
        // off the fallback.
        std::optional<std::vector<std::string>> arguments = startupArguments(argc, argv);
        if (!arguments)
            arguments = processArguments("/proc/self/cmdline");
        // Nothing else runs yet: a hook ends the process the ordinary way.
        StartupHooks({runningExecutable(), UrlSchemeRegistrar::forCurrentUser(),
                      [](int code) { std::exit(code); }})
            .run(*arguments);
    });
}

extern "C" int32_t qn_register_protocol(const char *exe_path) {
    return frame::guard("qn_register_protocol", [&] {
        // Checked before the homes are looked up, so a bad path is reported as a bad argument even
        // when no home is known.
        const std::string_view path =
            UrlSchemeRegistrar::checkedPath(frame::requireText(exe_path, "exe_path"));
        // None means at least one home is unknown; if the data home is there, the config home must
        // be the absent one.
        const std::optional<UrlSchemeRegistrar> registrar = UrlSchemeRegistrar::forCurrentUser();
        if (!registrar)
            throw FfiError(Status::kSystem, xdgDataHome() ? kNoConfigHome : kNoDataHome);
        registrar->registerScheme(path);
    });
}

extern "C" int32_t qn_uninstall_legacy(char **out_json) {
    // Runs ahead of the guarded body, so a failure in there finds the slot already cleared.
    frame::clearSlots(out_json);
    return frame::guard("qn_uninstall_legacy", [&] {
        frame::requireSlot(out_json, "out_json");
        frame::writeText(out_json, uninstallLegacy());
    });
}
