#pragma once

#include <string>

namespace quorlan {
class NativeBridge;
}

namespace quorlan::island {

// The lockdown that the harness turns on and off: always the normal (not
// strict) one, never the exam's lockdown controller. Calls block the UI
// thread while the native library works; failures are thrown.
class HarnessLockdown {
public:
    virtual ~HarnessLockdown() = default;

    // Enters the lockdown; gives the pre-check JSON text that the native
    // library produced ("" when it gave none).
    virtual std::string enter() = 0;
    virtual void exit() = 0;
    // Tells the native side that the harness is alive; false when it no
    // longer holds a lockdown (its watchdog released it).
    virtual bool heartbeat() = 0;
    // Where the lockdown comes from, with the native library's version.
    virtual std::string source() = 0;
};

// The lockdown through the application's native bridge, which must outlive it.
class BridgeHarnessLockdown final : public HarnessLockdown {
public:
    explicit BridgeHarnessLockdown(NativeBridge &bridge)
        : bridge_(bridge) {}

    std::string enter() override;
    void exit() override;
    bool heartbeat() override;
    std::string source() override;

private:
    NativeBridge &bridge_;
};

} // namespace quorlan::island
