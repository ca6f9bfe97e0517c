/*
 * Drives lockdown through C functions looked up by name in a native library. open either binds the
 * full set or yields nothing, so the other methods call the pointers unchecked. Texts handed over
 * by the library pass through take, and non-zero statuses from entering or leaving become
 * exceptions.
 */
#include "island/harness/library_harness_lockdown.h"

#include "core/native_bridge/native_bridge_exception.h"

#include <QLibrary>
#include <optional>

namespace quorlan::island {

LibraryHarnessLockdown::LibraryHarnessLockdown(Exports exports, std::shared_ptr<QLibrary> library)
    : exports_(exports)
    , library_(std::move(library)) {}

LibraryHarnessLockdown::~LibraryHarnessLockdown() = default;

std::unique_ptr<LibraryHarnessLockdown> LibraryHarnessLockdown::open(const QString &fileName) {
    auto library = std::make_shared<QLibrary>(fileName);
    if (!library->load())
        return nullptr;
    Exports exports;
    exports.lockEnter =
        reinterpret_cast<decltype(exports.lockEnter)>(library->resolve("qn_lock_enter"));
    exports.lockExit =
        reinterpret_cast<decltype(exports.lockExit)>(library->resolve("qn_lock_exit"));
    exports.heartbeat =
        reinterpret_cast<decltype(exports.heartbeat)>(library->resolve("qn_heartbeat"));
    exports.free = reinterpret_cast<decltype(exports.free)>(library->resolve("qn_free"));
    exports.lastError =
        reinterpret_cast<decltype(exports.lastError)>(library->resolve("qn_last_error"));
    exports.version = reinterpret_cast<decltype(exports.version)>(library->resolve("qn_version"));
    // One missing export rejects the library here, before a null pointer could be called later.
    if (!exports.lockEnter || !exports.lockExit || !exports.heartbeat || !exports.free ||
        !exports.lastError || !exports.version)
        return nullptr;
    return std::make_unique<LibraryHarnessLockdown>(exports, std::move(library));
}

// The text must not be null. It is copied first because it is gone after the release, which goes
// through the library's own function since its allocator may differ from ours.
std::string LibraryHarnessLockdown::take(char *text) {
    std::string copy(text);
    exports_.free(text);
    return copy;
}

std::optional<std::string> LibraryHarnessLockdown::lastError() {
    char *text = exports_.lastError();
    if (!text)
        return std::nullopt;
    return take(text);
}

std::string LibraryHarnessLockdown::enter() {
    // The slot is the harness's own; the text in it is the library's.
    auto slot = std::make_unique<char *>(nullptr);
    // The slot is read whatever the status, so a precheck text that comes with a failure is still
    // released and reported.
    const std::int32_t status = exports_.lockEnter(slot.get());
    std::optional<std::string> precheck;
    if (*slot)
        precheck = take(*slot);
    if (status != 0) {
        std::string message;
        const auto error = lastError();
        if (error)
            message = *error;
        // With the error "denied" and the precheck "{}" the message is "denied {}"; with only one
        // of them, that text stands alone without a leading space.
        if (precheck)
            message += (message.empty() ? "" : " ") + *precheck;
        // With neither text the exception carries no message rather than an empty one.
        throw NativeBridgeException(status, "qn_lock_enter",
                                    error || precheck ? std::optional(message) : std::nullopt);
    }
    // Success without a precheck text gives an empty string.
    return precheck.value_or("");
}

void LibraryHarnessLockdown::exit() {
    const std::int32_t status = exports_.lockExit();
    if (status != 0)
        throw NativeBridgeException(status, "qn_lock_exit", lastError());
}

bool LibraryHarnessLockdown::heartbeat() {
    // Exactly 1 counts as a live heartbeat; other values, negative ones included, read as false.
    return exports_.heartbeat() == 1;
}

std::string LibraryHarnessLockdown::source() {
    // The version text belongs to the library and is never released.
    const char *version = exports_.version();
    return std::string("quorlan_native ") + (version ? version : "?");
}

} // namespace quorlan::island
