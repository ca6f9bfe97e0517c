#pragma once

#include "unused_native_bridge.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace quorlan::test {

// The native side a sitting screen talks to itself: keep-awake, the battery
// and the pre-check, each answering what the test set.
class SittingTestBridge final : public UnusedNativeBridge {
public:
    std::optional<BatteryStatus> batteryStatus{};
    bool batteryFails = false;
    bool keepAwakeFails = false;
    std::vector<bool> keepAwakeCalls;
    int batteryReads = 0;

    std::optional<BatteryStatus> battery() override {
        ++batteryReads;
        if (batteryFails)
            throw std::runtime_error("no power supply");
        return batteryStatus;
    }
    void keepAwake(bool on) override {
        keepAwakeCalls.push_back(on);
        if (keepAwakeFails)
            throw std::runtime_error("no inhibitor");
    }
    PrecheckReport precheck(bool) override {
        PrecheckReport report;
        report.ok = true;
        report.displays = 1;
        return report;
    }
};

} // namespace quorlan::test
