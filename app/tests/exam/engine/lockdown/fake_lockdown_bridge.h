#pragma once

#include "core/native_bridge/native_bridge_exception.h"
#include "unused_native_bridge.h"

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>

namespace quorlan::test {

// The lockdown exports of the native library, scripted by the test: lock
// entries answer from a queue (a report, or a thrown failure), the heartbeat
// tells whether the native side still holds the lock, the away test and the
// battery answer what the test set, and a proof is well formed unless the
// test gives its own. Every other export fails: these tests never reach it.
class FakeLockdownBridge final : public UnusedNativeBridge {
public:
    using Entry = std::function<PrecheckReport()>;

    static PrecheckReport okReport() {
        PrecheckReport report;
        report.ok = true;
        report.displays = 1;
        return report;
    }

    std::deque<Entry> entries;   // next lock entries; empty: succeed with okReport()
    bool nativeHolds = false;    // what heartbeat() answers
    bool heartbeatFails = false; // heartbeat() throws instead
    bool exitFails = false;
    std::function<LockdownProof(std::int64_t, const std::string &)> proof;
    bool away = false; // what awayNow() answers
    std::optional<BatteryStatus> batteryStatus{};

    int lockEnters = 0;
    int lockExits = 0;
    int heartbeats = 0;
    int proofs = 0;
    std::vector<bool> strictArgs;

    PrecheckReport lockEnter(bool strict) override {
        ++lockEnters;
        strictArgs.push_back(strict);
        if (entries.empty()) {
            nativeHolds = true;
            return okReport();
        }
        Entry entry = std::move(entries.front());
        entries.pop_front();
        PrecheckReport report = entry();
        nativeHolds = true;
        return report;
    }
    void lockExit() override {
        ++lockExits;
        nativeHolds = false;
        if (exitFails)
            throw NativeBridgeException(-1, "qn_lock_exit", "not locked");
    }
    bool heartbeat() override {
        ++heartbeats;
        if (heartbeatFails)
            throw std::runtime_error("binding lost");
        return nativeHolds;
    }
    LockdownProof prove(std::int64_t attemptId, const std::string &nonce) override {
        ++proofs;
        if (proof)
            return proof(attemptId, nonce);
        return LockdownProof{.keyId = "k1",
                             .mac = std::string(64, 'a'),
                             .appVersion = "1.0.0",
                             .precheck = R"({"ok":true,"displays":1})"};
    }
    bool awayNow() override { return away; }
    std::optional<BatteryStatus> battery() override { return batteryStatus; }
};

} // namespace quorlan::test
