#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quorlan::native {

// The computer's power state as the application shows it.
struct BatteryStatus {
    std::optional<int> percent; // 0 to 100; none when unknown or no battery
    bool charging = false;      // mains power is connected
    bool hasBattery = false;    // a system battery is present

    // Reads <sysRoot>/class/power_supply; none when that folder cannot be
    // listed. Peripheral batteries (scope "Device") do not count.
    static std::optional<BatteryStatus> read(const std::filesystem::path &sysRoot);

    // {"percent":..,"charging":..,"has_battery":..}, or null for none.
    // Throws FfiError (system failure) when the JSON cannot be written.
    static std::string toJson(const std::optional<BatteryStatus> &status);
};

} // namespace quorlan::native
