#pragma once

#include "quorlan_native.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorlan::native::test {

// The exports, looked up by name as the application binds them.
struct NativeExports {
    decltype(&qn_version) version;
    decltype(&qn_last_error) lastError;
    decltype(&qn_free) free;
    decltype(&qn_free_bytes) freeBytes;
    decltype(&qn_protect) protect;
    decltype(&qn_unprotect) unprotect;
    decltype(&qn_seal) seal;
    decltype(&qn_open) open;
    decltype(&qn_pkce_new) pkceNew;
    decltype(&qn_prove) prove;
    decltype(&qn_battery_json) batteryJson;
    decltype(&qn_away_now) awayNow;
    decltype(&qn_proxy_for) proxyFor;
    decltype(&qn_startup) startup;
    decltype(&qn_register_protocol) registerProtocol;
    decltype(&qn_uninstall_legacy) uninstallLegacy;
    decltype(&qn_update_check) updateCheck;
    decltype(&qn_update_download) updateDownload;
    decltype(&qn_update_progress) updateProgress;
    decltype(&qn_update_apply_restart) updateApplyRestart;
    decltype(&qn_init) init;
    decltype(&qn_lock_enter) lockEnter;
    decltype(&qn_lock_enter_ex) lockEnterEx;
    decltype(&qn_lock_exit) lockExit;
    decltype(&qn_heartbeat) heartbeat;
    decltype(&qn_keep_awake) keepAwake;
    decltype(&qn_precheck_json) precheckJson;
    decltype(&qn_precheck_json_ex) precheckJsonEx;
    decltype(&qn_close_app) closeApp;
};

// The built library, loaded with dlopen. Every instance loads its own copy
// of the file, so it starts with fresh process state (data key, caches)
// whatever earlier tests in the same process did.
class NativeLibrary {
public:
    NativeLibrary();
    ~NativeLibrary();
    NativeLibrary(const NativeLibrary &) = delete;
    NativeLibrary &operator=(const NativeLibrary &) = delete;

    const NativeExports *operator->() const { return &exports_; }

    // The calling thread's last error, copied and released.
    std::optional<std::string> lastError() const;
    // Copies and releases a library text; nullopt for NULL.
    std::optional<std::string> takeText(char *text) const;
    // Copies and releases a library buffer.
    std::vector<std::uint8_t> takeBytes(std::uint8_t *data, std::size_t size) const;

    // Byte-slot exports as one call: status and output.
    struct BytesResult {
        std::int32_t status;
        std::vector<std::uint8_t> bytes;
    };
    BytesResult call(decltype(&qn_seal) transform, const std::vector<std::uint8_t> &input) const;

    // The path of the built library file.
    static std::filesystem::path builtPath();

private:
    std::filesystem::path copyFolder_;
    void *handle_ = nullptr;
    NativeExports exports_{};
};

} // namespace quorlan::native::test
