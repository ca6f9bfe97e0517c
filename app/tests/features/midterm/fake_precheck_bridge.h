#pragma once

#include "core/native_bridge/native_bridge_exception.h"
#include "unused_native_bridge.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorlan::test {

// The native pre-check, battery and close-app of a machine the test sets up:
// no report makes the pre-check fail; a close runs the test's hook, which
// usually takes the app off the report.
class FakePrecheckBridge : public UnusedNativeBridge {
public:
    std::optional<PrecheckReport> report;
    std::optional<BatteryStatus> batteryStatus;
    bool batteryFails = false;
    std::function<void(const std::string &exe)> onClose;

    std::vector<bool> prechecks; // the strict flag of every pre-check asked
    std::vector<std::string> closed;

    PrecheckReport precheck(bool strict) override {
        prechecks.push_back(strict);
        if (!report)
            throw NativeBridgeException(-6, "qn_precheck", std::string("cannot read /proc"));
        return *report;
    }
    std::optional<BatteryStatus> battery() override {
        if (batteryFails)
            throw NativeBridgeException(-6, "qn_battery", std::string("no power status"));
        return batteryStatus;
    }
    void closeApp(const std::string &exe) override {
        closed.push_back(exe);
        if (onClose)
            onClose(exe);
    }

    static PrecheckReport ready() {
        PrecheckReport clean;
        clean.ok = true;
        clean.displays = 1;
        return clean;
    }
    static BlockedApp app(std::string exe, std::string name, bool closable) {
        return {.exe = std::move(exe), .name = std::move(name), .closable = closable};
    }
};

} // namespace quorlan::test
