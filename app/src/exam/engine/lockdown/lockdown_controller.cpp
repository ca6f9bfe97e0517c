#include "exam/engine/lockdown/lockdown_controller.h"

#include "core/clock/timer_scheduler.h"
#include "core/models/json_reader.h"
#include "core/native_bridge/native_bridge.h"
#include "core/native_bridge/native_bridge_exception.h"
#include "exam/engine/lockdown/precheck_failed.h"
#include "exam/engine/lockdown/proof_refused.h"

#include <set>

namespace quorlan {

namespace {

// The native status of a lock entry that the pre-check refused.
constexpr std::int32_t kPrecheckRefused = -4;

std::set<const LockdownController *> &strictHolders() {
    static std::set<const LockdownController *> holders;
    return holders;
}

} // namespace

LockdownController::LockdownController(NativeBridge &native, TimerScheduler &timers, bool strict,
                                       std::chrono::milliseconds heartbeatInterval, QObject *parent)
    : QObject(parent)
    , native_(native)
    , timers_(timers)
    , strict_(strict)
    , heartbeatInterval_(heartbeatInterval) {}

LockdownController::~LockdownController() {
    // Nobody is told any more, but the lock must not outlive its owner, nor
    // may a dead controller keep the application from quitting.
    blockSignals(true);
    if (!disposed_)
        dispose();
    leaveHolders();
}

bool LockdownController::strictLockHeld() {
    return !strictHolders().empty();
}

PrecheckReport LockdownController::lock() {
    PrecheckReport report;
    try {
        report = native_.lockEnter(strict_);
    } catch (const NativeBridgeException &error) {
        if (error.code() != kPrecheckRefused || !error.message())
            throw;
        std::optional<PrecheckReport> refused;
        try {
            refused = readJsonText<PrecheckReport>(*error.message());
        } catch (const std::exception &) {
            // Not a pre-check document: the refusal stands as it came.
        }
        if (!refused)
            throw;
        throw PrecheckFailed(std::move(*refused), *error.message());
    }
    locked_ = true;
    lockLost_ = false;
    joinHolders();
    if (!heartbeatRunning_) {
        heartbeat_ = timers_.scheduleRepeating(heartbeatInterval_, [this] { onHeartbeat(); });
        heartbeatRunning_ = true;
    }
    notify();
    return report;
}

void LockdownController::onHeartbeat() {
    if (!locked_ || disposed_)
        return;
    try {
        if (native_.heartbeat())
            return;
    } catch (const std::exception &) {
        // The heartbeat call itself failed: keep the lock as it is.
        return;
    }
    // The native side let the lock go (its watchdog, after a long stall).
    try {
        native_.lockEnter(strict_);
        ++reentries_;
        return;
    } catch (const std::exception &) {
    }
    locked_ = false;
    lockLost_ = true;
    leaveHolders();
    heartbeat_.cancel();
    heartbeatRunning_ = false;
    notify();
}

void LockdownController::release() {
    heartbeat_.cancel();
    heartbeatRunning_ = false;
    const bool wasLocked = locked_;
    locked_ = false;
    lockLost_ = false;
    leaveHolders();
    try {
        native_.lockExit();
    } catch (const std::exception &) {
        // Not locked afterwards in any case.
    }
    if (wasLocked)
        notify();
}

LockdownProof LockdownController::prove(std::int64_t attemptId, const std::string &nonce) {
    try {
        return native_.prove(attemptId, nonce);
    } catch (const NativeBridgeException &error) {
        const auto &message = error.message();
        throw ProofRefused(message ? *message : kProofRefusedText);
    }
}

void LockdownController::dispose() {
    if (disposed_)
        return;
    release();
    disposed_ = true;
    disconnect(this, &LockdownController::changed, nullptr, nullptr);
}

void LockdownController::joinHolders() {
    if (strict_)
        strictHolders().insert(this);
}

void LockdownController::leaveHolders() {
    strictHolders().erase(this);
}

void LockdownController::notify() {
    if (!disposed_)
        emit changed();
}

} // namespace quorlan
