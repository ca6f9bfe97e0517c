/*
 * Turns bridge requests into calls on the native library's exports, and their status codes, JSON
 * and bytes into typed values or exceptions. Most calls run on the caller's thread through calls_,
 * which checks statuses and releases buffers. Legacy uninstalls, update checks and downloads, and
 * background proxy lookups instead go through runOnOwnBinding with libraryPath_; where such a call
 * yields JSON, it is parsed after the co_await. The static open comes first: it picks the library
 * and records the path that the workers reuse.
 */
#include "native/ffi_native_bridge.h"

#include "core/async/outcome.h"
#include "core/native_bridge/native_bridge_exception.h"
#include "native/native_library_candidates.h"
#include "native/native_library_unavailable.h"
#include "native/native_worker.h"

namespace quorlan {
namespace {

std::uint32_t lockFlags(bool strict) {
    return strict ? QN_LOCK_STRICT : QN_LOCK_NORMAL;
}

} // namespace

std::unique_ptr<FfiNativeBridge> FfiNativeBridge::open(TimerScheduler &timers) {
    return open(nativeLibraryCandidates(), timers);
}

std::unique_ptr<FfiNativeBridge> FfiNativeBridge::open(const std::vector<std::string> &candidates,
                                                       TimerScheduler &timers) {
    // Refusals are gathered as "path: message" and leave the function only when no candidate
    // opens: if the first of two is refused and the second accepted, the list is dropped. An empty
    // candidate list throws with no failures.
    std::vector<std::string> failures;
    for (const std::string &candidate : candidates) {
        const LoaderAnswer answer = openWithLoader(candidate);
        if (answer.library == nullptr) {
            failures.push_back(candidate + ": " + answer.refusal);
            continue;
        }
        // Never closed: the library lives as long as the process.
        return std::make_unique<FfiNativeBridge>(NativeCalls(QnBindings::lookUp(answer.library)),
                                                 candidate, timers);
    }
    throw NativeLibraryUnavailable(std::move(failures));
}

FfiNativeBridge::FfiNativeBridge(NativeCalls calls, std::string libraryPath, TimerScheduler &timers)
    : calls_(calls)
    , libraryPath_(std::move(libraryPath))
    , timers_(timers) {}

std::string FfiNativeBridge::version() {
    // Static in the library: copied, never released.
    return calls_.bindings().version();
}

void FfiNativeBridge::registerProtocol(const std::string &executablePath) {
    calls_.checkRc(calls_.bindings().registerProtocol(executablePath.c_str()),
                   "qn_register_protocol");
}

QCoro::Task<LegacyUninstall> FfiNativeBridge::uninstallLegacy() {
    // Each task is started apart from its co_await (docs/architecture.md,
    // "Coroutines").
    auto done = runOnOwnBinding(libraryPath_, [](const NativeCalls &calls) {
        // The status check belongs inside the worker: the library keeps its last error per thread,
        // so a check made after the co_await could miss the text.
        return calls.stringOut("qn_uninstall_legacy", calls.bindings().uninstallLegacy);
    });
    co_return readJsonText<LegacyUninstall>(co_await done);
}

PrecheckReport FfiNativeBridge::precheck(bool strict) {
    const std::string json = calls_.stringOut("qn_precheck_json", [&](char **slot) {
        return calls_.bindings().precheckJsonEx(lockFlags(strict), slot);
    });
    auto report = readJsonText<PrecheckReport>(json);
    report.jsonText = json;
    return report;
}

void FfiNativeBridge::closeApp(const std::string &executableName) {
    calls_.checkRc(calls_.bindings().closeApp(executableName.c_str()), "qn_close_app");
}

// Handles the slot itself because stringOut would discard the report that comes with a refusal.
// QN_E_PRECHECK_FAILED with a report throws an exception carrying that JSON in place of the
// last-error text; the same status with a null slot is treated like any other failure.
PrecheckReport FfiNativeBridge::lockEnter(bool strict) {
    static constexpr char kOp[] = "qn_lock_enter";
    char *slot = nullptr;
    const std::int32_t status = calls_.bindings().lockEnterEx(lockFlags(strict), &slot);
    // The one status the binding reads: a refusal by the pre-check hands over
    // the report that says why.
    if (status == QN_E_PRECHECK_FAILED && slot != nullptr)
        throw NativeBridgeException(status, kOp, calls_.takeText(slot));
    if (status != QN_OK) {
        // The message is read before the slot is released, so no further library call comes
        // between the failure and its text.
        auto message = calls_.lastError();
        calls_.takeText(slot);
        throw NativeBridgeException(status, kOp, std::move(message));
    }
    const auto json = calls_.takeText(slot);
    if (!json)
        throw NativeBindingError(std::string(kOp) + " succeeded but handed over no text");
    auto report = readJsonText<PrecheckReport>(*json);
    report.jsonText = *json;
    return report;
}

void FfiNativeBridge::lockExit() {
    calls_.checkRc(calls_.bindings().lockExit(), "qn_lock_exit");
}

bool FfiNativeBridge::heartbeat() {
    // Any answer other than 1 reads as false, error codes included; nothing is thrown and the last
    // error is not fetched. The same holds for awayNow().
    return calls_.bindings().heartbeat() == 1;
}

bool FfiNativeBridge::awayNow() {
    return calls_.bindings().awayNow() == 1;
}

std::optional<BatteryStatus> FfiNativeBridge::battery() {
    return BatteryStatus::fromJson(
        calls_.stringOut("qn_battery_json", calls_.bindings().batteryJson));
}

LockdownProof FfiNativeBridge::prove(std::int64_t attemptId, const std::string &nonce) {
    const std::string json = calls_.stringOut("qn_prove", [&](char **slot) {
        return calls_.bindings().prove(attemptId, nonce.c_str(), slot);
    });
    return readJsonText<LockdownProof>(json);
}

QByteArray FfiNativeBridge::seal(const QByteArray &plain) {
    return calls_.bytesInOut("qn_seal", calls_.bindings().seal, plain);
}

QByteArray FfiNativeBridge::unseal(const QByteArray &sealed) {
    // The op text is the export's name, so a failure here is reported under qn_open.
    return calls_.bytesInOut("qn_open", calls_.bindings().open, sealed);
}

QByteArray FfiNativeBridge::protect(const QByteArray &plain) {
    return calls_.bytesInOut("qn_protect", calls_.bindings().protect, plain);
}

QByteArray FfiNativeBridge::unprotect(const QByteArray &protectedBytes) {
    return calls_.bytesInOut("qn_unprotect", calls_.bindings().unprotect, protectedBytes);
}

std::string FfiNativeBridge::proxyFor(const std::string &url) {
    return calls_.stringOut(
        "qn_proxy_for", [&](char **slot) { return calls_.bindings().proxyFor(url.c_str(), slot); });
}

QCoro::Task<std::string> FfiNativeBridge::proxyForInBackground(std::string url) {
    // The closure owns the address because it runs on another thread; the inner lambda can borrow
    // it, as the export is called before stringOut returns.
    auto done = runOnOwnBinding(libraryPath_, [url = std::move(url)](const NativeCalls &calls) {
        return calls.stringOut("qn_proxy_for", [&](char **slot) {
            return calls.bindings().proxyFor(url.c_str(), slot);
        });
    });
    co_return co_await done;
}

void FfiNativeBridge::keepAwake(bool on) {
    calls_.checkRc(calls_.bindings().keepAwake(on ? 1 : 0), "qn_keep_awake");
}

QCoro::Task<UpdateInfo> FfiNativeBridge::checkUpdate(std::string channel, std::string feedUrl) {
    auto check = [channel = std::move(channel),
                  feedUrl = std::move(feedUrl)](const NativeCalls &calls) {
        return calls.stringOut("qn_update_check", [&](char **slot) {
            // The export takes the feed address first and the channel second, the reverse of this
            // method's parameters. Both are C strings, so the compiler would not notice a swap.
            return calls.bindings().updateCheck(feedUrl.c_str(), channel.c_str(), slot);
        });
    };
    auto done = runOnOwnBinding(libraryPath_, std::move(check));
    co_return readJsonText<UpdateInfo>(co_await done);
}

QCoro::Task<> FfiNativeBridge::downloadUpdate(ProgressCallback onProgress) {
    // The ticks read the progress through this thread's binding, which stays
    // valid for the process's life; nothing of `this` is touched once the
    // download has started.
    auto lastReported = std::make_shared<int>(-1);
    TimerHandle ticks = timers_.scheduleRepeating(
        kProgressInterval, [lastReported, onProgress, progress = calls_.bindings().updateProgress] {
            const int value = progress();
            // Starting from -1 lets a first reading of 0 through. Readings of -1, 0, 0, 40 report
            // 0 and 40: negative values and repeats are skipped.
            if (value >= 0 && value != *lastReported) {
                *lastReported = value;
                onProgress(value);
            }
        });
    auto download = runOnOwnBinding(libraryPath_, [](const NativeCalls &calls) {
        calls.checkRc(calls.bindings().updateDownload(), "qn_update_download");
    });
    // A failed download is held as an outcome instead of being thrown at the co_await, so the
    // ticks are cancelled first. Then get() rethrows it, and no closing 100 is reported.
    auto settled = awaitOutcome(std::move(download));
    const Outcome<void> downloaded = co_await settled;
    ticks.cancel();
    downloaded.get();
    // A download that finishes between two ticks, say after 97, still ends with 100; one whose
    // last tick gave 100 does not report it twice.
    if (*lastReported < 100)
        onProgress(100);
}

void FfiNativeBridge::applyUpdateAndRestart() {
    calls_.checkRc(calls_.bindings().updateApplyRestart(), "qn_update_apply_restart");
}

} // namespace quorlan
