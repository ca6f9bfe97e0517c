/*
 * Resolves the native library's exports by name at run time and wraps the loader's calls to open,
 * search and close it. Opening gives a handle, and the look-up fills a table of function pointers
 * from it. The table does not own the handle: its pointers hold only while the library stays
 * loaded, so the owner must outlive them.
 */
#include "native/qn_bindings.h"

#include "core/native_bridge/native_bridge_exception.h"

#include <dlfcn.h>

namespace quorlan {
namespace {

// dlerror() is per thread: read it right after the failing call.
std::string loaderMessage() {
    const char *message = dlerror();
    return message != nullptr ? message : "unknown loader failure";
}

template <class Fn> void bind(void *library, const char *name, Fn &target) {
    // Drops any older error, so the text read after a failed dlsym belongs to this look-up.
    dlerror();
    void *symbol = dlsym(library, name);
    if (symbol == nullptr)
        throw NativeBindingError("quorlan_native lacks the export " + std::string(name) + ": " +
                                 loaderMessage());
    // The cast checks nothing: the export's name and the member passed as target must be paired
    // correctly by the caller.
    target = reinterpret_cast<Fn>(symbol);
}

// Checks that an export exists without keeping its address; Fn becomes void * here, and a missing
// export throws just as in bind.
void require(void *library, const char *name) {
    void *unused = nullptr;
    bind(library, name, unused);
}

} // namespace

QnBindings QnBindings::lookUp(void *library) {
    QnBindings b;
    bind(library, "qn_free", b.free);
    bind(library, "qn_free_bytes", b.freeBytes);
    bind(library, "qn_version", b.version);
    bind(library, "qn_last_error", b.lastError);
    require(library, "qn_startup");
    require(library, "qn_init");
    bind(library, "qn_register_protocol", b.registerProtocol);
    bind(library, "qn_uninstall_legacy", b.uninstallLegacy);
    bind(library, "qn_precheck_json_ex", b.precheckJsonEx);
    bind(library, "qn_close_app", b.closeApp);
    bind(library, "qn_lock_enter_ex", b.lockEnterEx);
    bind(library, "qn_lock_exit", b.lockExit);
    bind(library, "qn_heartbeat", b.heartbeat);
    bind(library, "qn_away_now", b.awayNow);
    bind(library, "qn_battery_json", b.batteryJson);
    bind(library, "qn_prove", b.prove);
    require(library, "qn_pkce_new");
    bind(library, "qn_seal", b.seal);
    bind(library, "qn_open", b.open);
    bind(library, "qn_protect", b.protect);
    bind(library, "qn_unprotect", b.unprotect);
    bind(library, "qn_proxy_for", b.proxyFor);
    bind(library, "qn_keep_awake", b.keepAwake);
    bind(library, "qn_update_check", b.updateCheck);
    bind(library, "qn_update_download", b.updateDownload);
    bind(library, "qn_update_progress", b.updateProgress);
    bind(library, "qn_update_apply_restart", b.updateApplyRestart);
    return b;
}

LoaderAnswer openWithLoader(const std::string &path) {
    dlerror();
    // RTLD_NOW resolves the library's own undefined symbols here, so a missing dependency fails
    // the open and not a later call. RTLD_LOCAL keeps its symbols out of the resolution of
    // libraries loaded later.
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return {nullptr, loaderMessage()};
    return {library, {}};
}

ScopedLibrary openScoped(const std::string &path) {
    const LoaderAnswer answer = openWithLoader(path);
    if (answer.library == nullptr)
        throw NativeBindingError(path + ": " + answer.refusal);
    // dlclose gives back one reference, so a library also opened elsewhere in the process stays
    // loaded.
    return ScopedLibrary(answer.library, [](void *library) { dlclose(library); });
}

} // namespace quorlan
