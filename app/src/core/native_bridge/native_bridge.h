#pragma once

#include "core/native_bridge/native_records.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

namespace quorlan {

// The native services as the application uses them. A failed call throws
// NativeBridgeException (the library's status and last-error text); a native
// document of another shape throws JsonFormatError. The synchronous
// operations block the calling thread for the export's duration; the tasks
// run the export on a background thread and complete on the UI loop.
// seal, unseal, protect and unprotect may be called from any thread, several
// at once, so that stores run them on their workers; the rest belong to the
// UI thread.
class NativeBridge {
public:
    using ProgressCallback = std::function<void(int percent)>;

    virtual ~NativeBridge() = default;

    // Cannot fail.
    virtual std::string version() = 0;
    virtual void registerProtocol(const std::string &executablePath) = 0;
    virtual QCoro::Task<LegacyUninstall> uninstallLegacy() = 0;
    virtual PrecheckReport precheck(bool strict = false) = 0;
    virtual void closeApp(const std::string &executableName) = 0;
    // A refusal by the pre-check throws code -4 with the pre-check JSON as
    // message, from which PrecheckReport reads the reasons.
    virtual PrecheckReport lockEnter(bool strict = false) = 0;
    virtual void lockExit() = 0;
    // Cannot fail: true exactly when a lockdown is held.
    virtual bool heartbeat() = 0;
    // Cannot fail: true exactly when the student is away from the exam window.
    virtual bool awayNow() = 0;
    // None when the power status cannot be read.
    virtual std::optional<BatteryStatus> battery() = 0;
    virtual LockdownProof prove(std::int64_t attemptId, const std::string &nonce) = 0;
    virtual QByteArray seal(const QByteArray &plain) = 0;
    virtual QByteArray unseal(const QByteArray &sealed) = 0;
    virtual QByteArray protect(const QByteArray &plain) = 0;
    virtual QByteArray unprotect(const QByteArray &protectedBytes) = 0;
    // "DIRECT", or "PROXY host:port" items joined by "; " ending in "DIRECT".
    virtual std::string proxyFor(const std::string &url) = 0;
    virtual void keepAwake(bool on) = 0;
    virtual QCoro::Task<UpdateInfo> checkUpdate(std::string channel, std::string feedUrl) = 0;
    // Reports each new percentage while the download runs, and 100 once at
    // the end of a successful one.
    virtual QCoro::Task<> downloadUpdate(ProgressCallback onProgress) = 0;
    virtual void applyUpdateAndRestart() = 0;
};

} // namespace quorlan
