#include "native_library.h"

#include <cstdlib>
#include <dlfcn.h>
#include <stdexcept>

namespace quorlan::native::test {
namespace {

template <typename Function> void bind(void *handle, const char *name, Function &slot) {
    void *symbol = dlsym(handle, name);
    if (symbol == nullptr)
        throw std::runtime_error(std::string("missing export ") + name);
    slot = reinterpret_cast<Function>(symbol);
}

} // namespace

std::filesystem::path NativeLibrary::builtPath() {
    return QN_NATIVE_LIBRARY_PATH;
}

NativeLibrary::NativeLibrary() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorlan-native-lib-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    copyFolder_ = pattern;
    const std::filesystem::path copy = copyFolder_ / builtPath().filename();
    std::filesystem::copy_file(builtPath(), copy);
    handle_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr)
        throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
    bind(handle_, "qn_version", exports_.version);
    bind(handle_, "qn_last_error", exports_.lastError);
    bind(handle_, "qn_free", exports_.free);
    bind(handle_, "qn_free_bytes", exports_.freeBytes);
    bind(handle_, "qn_protect", exports_.protect);
    bind(handle_, "qn_unprotect", exports_.unprotect);
    bind(handle_, "qn_seal", exports_.seal);
    bind(handle_, "qn_open", exports_.open);
    bind(handle_, "qn_pkce_new", exports_.pkceNew);
    bind(handle_, "qn_prove", exports_.prove);
    bind(handle_, "qn_battery_json", exports_.batteryJson);
    bind(handle_, "qn_away_now", exports_.awayNow);
    bind(handle_, "qn_proxy_for", exports_.proxyFor);
    bind(handle_, "qn_startup", exports_.startup);
    bind(handle_, "qn_register_protocol", exports_.registerProtocol);
    bind(handle_, "qn_uninstall_legacy", exports_.uninstallLegacy);
    bind(handle_, "qn_update_check", exports_.updateCheck);
    bind(handle_, "qn_update_download", exports_.updateDownload);
    bind(handle_, "qn_update_progress", exports_.updateProgress);
    bind(handle_, "qn_update_apply_restart", exports_.updateApplyRestart);
    bind(handle_, "qn_init", exports_.init);
    bind(handle_, "qn_lock_enter", exports_.lockEnter);
    bind(handle_, "qn_lock_enter_ex", exports_.lockEnterEx);
    bind(handle_, "qn_lock_exit", exports_.lockExit);
    bind(handle_, "qn_heartbeat", exports_.heartbeat);
    bind(handle_, "qn_keep_awake", exports_.keepAwake);
    bind(handle_, "qn_precheck_json", exports_.precheckJson);
    bind(handle_, "qn_precheck_json_ex", exports_.precheckJsonEx);
    bind(handle_, "qn_close_app", exports_.closeApp);
}

// The copy stays loaded (its thread-local state may outlive this object on
// other threads); only its file goes.
NativeLibrary::~NativeLibrary() {
    std::error_code ignored;
    std::filesystem::remove_all(copyFolder_, ignored);
}

std::optional<std::string> NativeLibrary::lastError() const {
    return takeText(exports_.lastError());
}

std::optional<std::string> NativeLibrary::takeText(char *text) const {
    if (text == nullptr)
        return std::nullopt;
    std::string copy(text);
    exports_.free(text);
    return copy;
}

std::vector<std::uint8_t> NativeLibrary::takeBytes(std::uint8_t *data, std::size_t size) const {
    std::vector<std::uint8_t> copy(data, data + size);
    exports_.freeBytes(data, size);
    return copy;
}

NativeLibrary::BytesResult NativeLibrary::call(decltype(&qn_seal) transform,
                                               const std::vector<std::uint8_t> &input) const {
    std::uint8_t *out = nullptr;
    std::size_t outLen = 0;
    const std::int32_t status = transform(input.data(), input.size(), &out, &outLen);
    if (status != QN_OK)
        return {status, {}};
    return {status, takeBytes(out, outLen)};
}

} // namespace quorlan::native::test
