/*
 * Turns the kernel's power supply folder into one power state and writes that state as JSON. Each
 * entry is sorted by its type attribute: adapters only feed the charging answer, while system
 * batteries are collected and later merged into a single percentage. Attributes that are missing
 * or malformed become empty optionals rather than errors, so each later step chooses its own
 * fallback. A percentage can therefore be unknown while the battery itself is still reported.
 */
#include "power/battery.h"

#include "ffi/ffi_error.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

namespace quorlan::native {
namespace {

// One battery's raw readings. The field order matters, because read() fills this by position.
struct Battery {
    std::optional<std::int64_t> capacity;
    std::optional<std::int64_t> energyNow, energyFull;
    std::optional<std::int64_t> chargeNow, chargeFull;
    std::string status;
};

// The first line of the attribute, without trailing blanks. An unreadable or empty file gives
// none, but a blank line gives an empty string.
std::optional<std::string> readAttribute(const std::filesystem::path &supply, const char *name) {
    std::ifstream file(supply / name);
    std::string value;
    if (!file || !std::getline(file, value))
        return std::nullopt;
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r' || value.back() == '\t'))
        value.pop_back();
    return value;
}

std::optional<std::int64_t> readNumber(const std::filesystem::path &supply, const char *name) {
    const std::optional<std::string> text = readAttribute(supply, name);
    if (!text || text->empty())
        return std::nullopt;
    try {
        std::size_t used = 0;
        const long long value = std::stoll(*text, &used);
        // The whole text must be a number: for "12abc" stoll stops after 2 characters of 5, so the
        // value is refused rather than read as 12.
        if (used != text->size())
            return std::nullopt;
        return value;
    } catch (const std::logic_error &) {
        // Both of stoll's exceptions, for no digits and for overflow, derive from logic_error.
        return std::nullopt;
    }
}

// Mains adapters, USB chargers (every "USB*" type) and wireless chargers.
bool isAdapterType(const std::string &type) {
    return type == "Mains" || type == "Wireless" || type.rfind("USB", 0) == 0;
}

// Sums of "now" over "full" across all batteries when every battery reports
// both; a ratio over the whole pack is what the user sees as one battery.
std::optional<double> packRatio(const std::vector<Battery> &batteries, bool energy) {
    double now = 0;
    double full = 0;
    for (const Battery &battery : batteries) {
        const auto &batteryNow = energy ? battery.energyNow : battery.chargeNow;
        const auto &batteryFull = energy ? battery.energyFull : battery.chargeFull;
        // One battery without a usable pair spoils the whole ratio, since leaving it out would
        // misstate the pack. Refusing a full value of zero or less also keeps the division below
        // sound.
        if (!batteryNow || !batteryFull || *batteryFull <= 0)
            return std::nullopt;
        now += static_cast<double>(*batteryNow);
        full += static_cast<double>(*batteryFull);
    }
    return now / full * 100.0;
}

// Weighs batteries equally whatever their size, so it is the last resort. With 10 of 20 and 60 of
// 80 units the pack ratio is 70, while the mean of 50 and 75 is 62.5. The list must not be empty.
std::optional<double> meanCapacity(const std::vector<Battery> &batteries) {
    double sum = 0;
    for (const Battery &battery : batteries) {
        if (!battery.capacity)
            return std::nullopt;
        sum += static_cast<double>(*battery.capacity);
    }
    return sum / static_cast<double>(batteries.size());
}

// One battery: the kernel's own percentage. Several: the pack's ratio.
std::optional<int> packPercent(const std::vector<Battery> &batteries) {
    std::optional<double> percent;
    if (batteries.size() == 1 && batteries.front().capacity)
        percent = static_cast<double>(*batteries.front().capacity);
    // Energy is tried before charge, and the two are never mixed in one sum because their units
    // differ.
    if (!percent)
        percent = packRatio(batteries, true);
    if (!percent)
        percent = packRatio(batteries, false);
    if (!percent)
        percent = meanCapacity(batteries);
    if (!percent)
        return std::nullopt;
    const long rounded = std::lround(*percent);
    // The check follows rounding, so 100.4 passes as 100 while 103 is reported as unknown rather
    // than clamped.
    if (rounded < 0 || rounded > 100)
        return std::nullopt;
    return static_cast<int>(rounded);
}

} // namespace

std::optional<BatteryStatus> BatteryStatus::read(const std::filesystem::path &sysRoot) {
    std::error_code error;
    std::filesystem::directory_iterator supplies(sysRoot / "class" / "power_supply", error);
    if (error)
        return std::nullopt;

    std::vector<Battery> batteries;
    bool anyAdapter = false;
    bool adapterOnline = false;
    for (const auto &entry : supplies) {
        const std::filesystem::path &supply = entry.path();
        const std::string type = readAttribute(supply, "type").value_or("");
        if (isAdapterType(type)) {
            anyAdapter = true;
            // One online adapter is enough; an adapter without a readable online value counts as
            // offline.
            adapterOnline = adapterOnline || readNumber(supply, "online").value_or(0) != 0;
        } else if (type == "Battery") {
            // Only an explicit 0 in present skips the battery: an empty optional does not equal 0,
            // so a missing attribute counts as present.
            if (readAttribute(supply, "scope") == "Device" || readNumber(supply, "present") == 0)
                continue;
            batteries.push_back(Battery{
                readNumber(supply, "capacity"),
                readNumber(supply, "energy_now"),
                readNumber(supply, "energy_full"),
                readNumber(supply, "charge_now"),
                readNumber(supply, "charge_full"),
                readAttribute(supply, "status").value_or(""),
            });
        }
    }

    BatteryStatus status;
    status.hasBattery = !batteries.empty();
    if (status.hasBattery)
        status.percent = packPercent(batteries);
    // An adapter's answer wins over the batteries' status texts, which are consulted only when no
    // adapter is listed.
    if (anyAdapter) {
        status.charging = adapterOnline;
    } else if (!status.hasBattery) {
        // No battery and no adapter reported: the machine runs on mains.
        status.charging = true;
    } else {
        // Adapter unknown: a battery that is not discharging is on mains.
        for (const Battery &battery : batteries) {
            if (battery.status == "Charging" || battery.status == "Full" ||
                battery.status == "Not charging")
                status.charging = true;
        }
    }
    return status;
}

std::string BatteryStatus::toJson(const std::optional<BatteryStatus> &status) {
    if (!status)
        return "null";
    try {
        return nlohmann::ordered_json{
            {"percent", status->percent ? nlohmann::ordered_json(*status->percent)
                                        : nlohmann::ordered_json(nullptr)},
            {"charging", status->charging},
            {"has_battery", status->hasBattery},
        }
            .dump();
    } catch (const nlohmann::json::exception &error) {
        throw FfiError(Status::kSystem, error.what());
    }
}

} // namespace quorlan::native
