#pragma once

#include <memory>
#include <quorlan_native.h>
#include <string>

namespace quorlan {

// The exports of one opened native library that the application calls. The
// header gives only their types: the application never links the library,
// it reaches it through the loader.
struct QnBindings {
    decltype(&::qn_free) free = nullptr;
    decltype(&::qn_free_bytes) freeBytes = nullptr;
    decltype(&::qn_version) version = nullptr;
    decltype(&::qn_last_error) lastError = nullptr;
    decltype(&::qn_register_protocol) registerProtocol = nullptr;
    decltype(&::qn_uninstall_legacy) uninstallLegacy = nullptr;
    decltype(&::qn_precheck_json_ex) precheckJsonEx = nullptr;
    decltype(&::qn_close_app) closeApp = nullptr;
    decltype(&::qn_lock_enter_ex) lockEnterEx = nullptr;
    decltype(&::qn_lock_exit) lockExit = nullptr;
    decltype(&::qn_heartbeat) heartbeat = nullptr;
    decltype(&::qn_away_now) awayNow = nullptr;
    decltype(&::qn_battery_json) batteryJson = nullptr;
    decltype(&::qn_prove) prove = nullptr;
    decltype(&::qn_seal) seal = nullptr;
    decltype(&::qn_open) open = nullptr;
    decltype(&::qn_protect) protect = nullptr;
    decltype(&::qn_unprotect) unprotect = nullptr;
    decltype(&::qn_proxy_for) proxyFor = nullptr;
    decltype(&::qn_keep_awake) keepAwake = nullptr;
    decltype(&::qn_update_check) updateCheck = nullptr;
    decltype(&::qn_update_download) updateDownload = nullptr;
    decltype(&::qn_update_progress) updateProgress = nullptr;
    decltype(&::qn_update_apply_restart) updateApplyRestart = nullptr;

    // Looks up all 27 exports the application requires, the three that only
    // the program calls (qn_startup, qn_init) or nobody calls (qn_pkce_new)
    // included. The first missing one throws NativeBindingError naming it.
    static QnBindings lookUp(void *library);
};

// What the system loader made of one path.
struct LoaderAnswer {
    void *library = nullptr;
    std::string refusal; // the loader's message when library is null
};

// Opens a library by path, or by plain file name through the loader's search.
LoaderAnswer openWithLoader(const std::string &path);

// A library opened for one background job; closed when the job ends.
using ScopedLibrary = std::unique_ptr<void, void (*)(void *)>;
// The library at `path`, or NativeBindingError with the loader's refusal.
ScopedLibrary openScoped(const std::string &path);

} // namespace quorlan
