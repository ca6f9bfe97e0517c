// A stand-in for libquorlan_native.so with the same 27 exports the binding
// looks up, steered by the test through stub_control(). Built twice: once
// complete and once without qn_prove (STUB_LACKS_PROVE).
#include "stub_control.h"

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <quorlan_native.h>
#include <string>

namespace {

// Apart from progress these are plain fields, so a test should set them while no native call is
// running on another thread.
StubControl control;
// Kept per thread, so a failure must be read with qn_last_error on the thread where the call
// failed.
thread_local std::optional<std::string> lastError;
// Borrowed from the caller: the buffer must stay allocated until the next qn_free_bytes or
// qn_last_error has looked at it.
const std::uint8_t *pendingInput = nullptr; // a byte input not yet checked for wiping
const char *lastOutText = nullptr;

std::mutex downloadMutex;
std::condition_variable downloadDone;
// Guarded by downloadMutex; empty means that the download has not been told to finish.
std::optional<std::int32_t> downloadStatus;

// Clears the old error first, so a success, or a failure with no error text set, leaves
// qn_last_error with nothing to return.
std::int32_t answer() {
    lastError.reset();
    if (control.status != QN_OK && control.error != nullptr)
        lastError = control.error;
    return control.status;
}

std::int32_t textOut(char **slot) {
    *slot = control.outText != nullptr ? strdup(control.outText) : nullptr;
    // Remembered whatever the status, so qn_free can also count the release of a text that came
    // with a failure.
    lastOutText = *slot;
    return answer();
}

void checkWiped() {
    if (pendingInput == nullptr)
        return;
    bool zero = true;
    // With length 0 the loop does not run, so an empty input that was passed with a pointer counts
    // as wiped.
    for (std::size_t i = 0; i < control.lastInputSize; ++i)
        zero = zero && pendingInput[i] == 0;
    control.inputWiped = zero ? 1 : 0;
    // Each input is checked once; a later call must not read a buffer the caller may have freed by
    // then.
    pendingInput = nullptr;
}

std::int32_t bytesOut(const std::uint8_t *input, std::size_t len, std::uint8_t **out,
                      std::size_t *outLen) {
    // Only the address is kept. The bytes are looked at later, because the caller can wipe them
    // only after this call returns.
    pendingInput = input;
    control.lastInputSize = len;
    const std::int32_t status = answer();
    if (status == QN_OK) {
        *out = static_cast<std::uint8_t *>(std::malloc(control.outBytes + 1));
        // The buffer is one byte longer than reported, so an output of length 0 still has real
        // memory behind it and its release can be counted.
        std::memset(*out, 0xAB, control.outBytes + 1);
        *outLen = control.outBytes;
    }
    return status;
}

} // namespace

extern "C" {

// Exported explicitly, so that dlsym finds it even where symbols are hidden by default.
__attribute__((visibility("default"))) StubControl *stub_control() {
    return &control;
}

// Fields are set one by one because the atomic member makes StubControl impossible to assign as a
// whole. A download status left over would make the next download return at once.
__attribute__((visibility("default"))) void stub_reset() {
    control.status = 0;
    control.outText = nullptr;
    control.error = nullptr;
    control.outBytes = 0;
    control.outTextFrees = 0;
    lastOutText = nullptr;
    control.bytesFrees = 0;
    control.lastFreedSize = 0;
    control.lastInputSize = 0;
    control.inputWiped = -1;
    control.progress = -1;
    pendingInput = nullptr;
    std::lock_guard lock(downloadMutex);
    downloadStatus.reset();
}

__attribute__((visibility("default"))) void stub_finish_download(std::int32_t status) {
    {
        std::lock_guard lock(downloadMutex);
        downloadStatus = status;
    }
    // The status is already stored, so nothing is lost if the download only starts waiting after
    // this notification.
    downloadDone.notify_all();
}

const char *qn_version(void) {
    return "stub";
}

char *qn_last_error(void) {
    // On the failure path this is the first call back into the library, so the input has to be
    // wiped by now.
    checkWiped();
    return lastError ? strdup(lastError->c_str()) : nullptr;
}

void qn_free(char *text) {
    // Only the last out text is counted, not copies from qn_last_error. Forgetting the address
    // afterwards keeps a later allocation at the same place from being counted.
    if (text != nullptr && text == lastOutText) {
        ++control.outTextFrees;
        lastOutText = nullptr;
    }
    std::free(text);
}

void qn_free_bytes(uint8_t *data, size_t len) {
    checkWiped();
    if (data != nullptr) {
        ++control.bytesFrees;
        // Records the length the caller passed, which shows whether it gave back the size it had
        // received.
        control.lastFreedSize = len;
    }
    std::free(data);
}

int32_t qn_protect(const uint8_t *in, size_t len, uint8_t **out, size_t *outLen) {
    return bytesOut(in, len, out, outLen);
}
int32_t qn_unprotect(const uint8_t *in, size_t len, uint8_t **out, size_t *outLen) {
    return bytesOut(in, len, out, outLen);
}
int32_t qn_seal(const uint8_t *in, size_t len, uint8_t **out, size_t *outLen) {
    return bytesOut(in, len, out, outLen);
}
int32_t qn_open(const uint8_t *in, size_t len, uint8_t **out, size_t *outLen) {
    return bytesOut(in, len, out, outLen);
}

// This export and the next two fail whatever the control block says, and they leave the last error
// as it was.
int32_t qn_pkce_new(char **, char **) {
    return QN_E_INTERNAL;
}
int32_t qn_init(intptr_t, const char *) {
    return QN_E_INTERNAL;
}
int32_t qn_startup(int32_t, const char *const *) {
    return QN_E_INTERNAL;
}

int32_t qn_lock_enter_ex(uint32_t, char **out) {
    return textOut(out);
}
int32_t qn_lock_exit(void) {
    return answer();
}
int32_t qn_heartbeat(void) {
    return answer();
}
int32_t qn_away_now(void) {
    return answer();
}
int32_t qn_keep_awake(int32_t) {
    return answer();
}
int32_t qn_precheck_json_ex(uint32_t, char **out) {
    return textOut(out);
}
int32_t qn_close_app(const char *) {
    return answer();
}
#ifndef STUB_LACKS_PROVE
int32_t qn_prove(int64_t, const char *, char **out) {
    return textOut(out);
}
#endif
int32_t qn_battery_json(char **out) {
    return textOut(out);
}
int32_t qn_proxy_for(const char *, char **out) {
    return textOut(out);
}
int32_t qn_register_protocol(const char *) {
    return answer();
}
int32_t qn_uninstall_legacy(char **out) {
    return textOut(out);
}
int32_t qn_update_check(const char *, const char *, char **out) {
    return textOut(out);
}

// Blocks its thread until stub_finish_download is called, and answers with that status, not
// control.status. The error text is read only after the wait.
int32_t qn_update_download(void) {
    std::unique_lock lock(downloadMutex);
    // The predicate covers spurious wakeups and a finish that came first. The status is not used
    // up, so further downloads return at once until stub_reset.
    downloadDone.wait(lock, [] { return downloadStatus.has_value(); });
    lastError.reset();
    if (*downloadStatus != QN_OK && control.error != nullptr)
        lastError = control.error;
    return *downloadStatus;
}

// Can be called while another thread is blocked in qn_update_download; it takes no lock and leaves
// the last error alone.
int32_t qn_update_progress(void) {
    return control.progress;
}
int32_t qn_update_apply_restart(void) {
    return answer();
}

} // extern "C"
