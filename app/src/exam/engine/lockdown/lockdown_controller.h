#pragma once

#include "core/clock/timer_handle.h"
#include "core/native_bridge/native_records.h"

#include <QObject>
#include <chrono>
#include <cstdint>
#include <string>

namespace quorlan {

class NativeBridge;
class TimerScheduler;

// The application's view of the native lockdown, one per engine: strict for
// a midterm, not strict for a practice test. Enters the lock (the native side
// runs the pre-check first), keeps it alive with a heartbeat (the native
// watchdog drops a lock that hears none for more than 10 s), enters it again
// when the native side let it go, reports it lost when that fails, and makes
// the lockdown proof. UI thread only.
//
// The process keeps the set of strict controllers that hold the lock, so
// the application can refuse to quit while a midterm is locked.
class LockdownController : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kHeartbeatInterval{3};
    static constexpr const char *kProofRefusedText = "The app could not prove it is locked down.";

    // The bridge and the scheduler must outlive the controller.
    LockdownController(NativeBridge &native, TimerScheduler &timers, bool strict = false,
                       std::chrono::milliseconds heartbeatInterval = kHeartbeatInterval,
                       QObject *parent = nullptr);
    ~LockdownController() override;

    bool strict() const { return strict_; }
    bool locked() const { return locked_; }
    // The lock was held and could not be kept; cleared by the next lock().
    bool lockLost() const { return lockLost_; }
    // Times the heartbeat had to enter the lock again.
    int reentries() const { return reentries_; }

    // Enters the lock and gives the pre-check report. A pre-check refusal
    // throws PrecheckFailed; any other failure propagates unchanged. State
    // does not change on failure.
    PrecheckReport lock();
    // Leaves the lock; native failures are ignored. Notifies only when the
    // lock was held.
    void release();
    // The proof for the midterm's desktop session; a native refusal throws
    // ProofRefused.
    LockdownProof prove(std::int64_t attemptId, const std::string &nonce);
    // Releases, then goes quiet for good. Once.
    void dispose();

    // A strict controller of this process holds the lock.
    static bool strictLockHeld();

signals:
    void changed();

private:
    void onHeartbeat();
    void joinHolders();
    void leaveHolders();
    void notify();

    NativeBridge &native_;
    TimerScheduler &timers_;
    bool strict_;
    std::chrono::milliseconds heartbeatInterval_;
    bool locked_ = false;
    bool lockLost_ = false;
    bool disposed_ = false;
    int reentries_ = 0;
    TimerHandle heartbeat_;
    bool heartbeatRunning_ = false;
};

} // namespace quorlan
