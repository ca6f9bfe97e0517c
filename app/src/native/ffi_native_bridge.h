#pragma once

#include "core/clock/timer_scheduler.h"
#include "core/native_bridge/native_bridge.h"
#include "native/native_calls.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace quorlan {

// The native bridge over the library opened at start. The library stays
// loaded for the life of the process; slow operations open it again on a
// background thread from the same path. Calls from other threads are safe:
// the bindings never change after open, every export may be called from any
// thread, and the last error is read on the thread that made the call.
class FfiNativeBridge final : public NativeBridge {
public:
    static constexpr std::chrono::milliseconds kProgressInterval{250};

    // Opens the first of nativeLibraryCandidates() that the loader accepts and
    // binds it. Throws NativeLibraryUnavailable when every candidate is
    // refused, and NativeBindingError when the opened library lacks an export
    // (later candidates are then not tried). `timers` paces the download
    // progress and must outlive the bridge.
    static std::unique_ptr<FfiNativeBridge> open(TimerScheduler &timers);
    static std::unique_ptr<FfiNativeBridge> open(const std::vector<std::string> &candidates,
                                                 TimerScheduler &timers);

    FfiNativeBridge(NativeCalls calls, std::string libraryPath, TimerScheduler &timers);

    // The candidate exactly as it was opened; workers open the same text.
    const std::string &libraryPath() const { return libraryPath_; }

    std::string version() override;
    void registerProtocol(const std::string &executablePath) override;
    QCoro::Task<LegacyUninstall> uninstallLegacy() override;
    PrecheckReport precheck(bool strict = false) override;
    void closeApp(const std::string &executableName) override;
    PrecheckReport lockEnter(bool strict = false) override;
    void lockExit() override;
    bool heartbeat() override;
    bool awayNow() override;
    std::optional<BatteryStatus> battery() override;
    LockdownProof prove(std::int64_t attemptId, const std::string &nonce) override;
    QByteArray seal(const QByteArray &plain) override;
    QByteArray unseal(const QByteArray &sealed) override;
    QByteArray protect(const QByteArray &plain) override;
    QByteArray unprotect(const QByteArray &protectedBytes) override;
    std::string proxyFor(const std::string &url) override;
    // The same lookup on a worker over a binding of its own, so automatic
    // proxy discovery never holds the UI thread.
    QCoro::Task<std::string> proxyForInBackground(std::string url);
    void keepAwake(bool on) override;
    QCoro::Task<UpdateInfo> checkUpdate(std::string channel, std::string feedUrl) override;
    QCoro::Task<> downloadUpdate(ProgressCallback onProgress) override;
    void applyUpdateAndRestart() override;

private:
    NativeCalls calls_;
    std::string libraryPath_;
    TimerScheduler &timers_;
};

} // namespace quorlan
