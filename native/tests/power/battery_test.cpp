// The battery document over fake /sys trees.
#include "power/battery.h"
#include "temp_env.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace quorlan::native {
namespace {

using Attributes = std::map<std::string, std::string>;
using Supplies = std::map<std::string, Attributes>;

// Lays out <root>/class/power_supply/<supply>/<attribute> as the kernel
// does (values end in a line feed).
void layOut(const std::filesystem::path &root, const Supplies &supplies) {
    const auto folder = root / "class" / "power_supply";
    std::filesystem::create_directories(folder);
    for (const auto &[name, attributes] : supplies) {
        std::filesystem::create_directories(folder / name);
        for (const auto &[attribute, value] : attributes)
            std::ofstream(folder / name / attribute) << value << "\n";
    }
}

const Attributes kMainsOnline = {{"type", "Mains"}, {"online", "1"}};
const Attributes kMainsOffline = {{"type", "Mains"}, {"online", "0"}};

Attributes battery(const std::string &capacity, const std::string &status) {
    return {{"type", "Battery"}, {"present", "1"}, {"capacity", capacity}, {"status", status}};
}

TEST(Battery, DocumentsForEveryKindOfMachine) {
    struct Case {
        const char *label;
        Supplies supplies;
        const char *json;
    };
    const std::vector<Case> cases = {
        {"desktop: no supplies", {}, R"({"percent":null,"charging":true,"has_battery":false})"},
        {"laptop at 55 % on battery",
         {{"AC", kMainsOffline}, {"BAT0", battery("55", "Discharging")}},
         R"({"percent":55,"charging":false,"has_battery":true})"},
        {"plugged in and full",
         {{"AC", kMainsOnline}, {"BAT0", battery("100", "Full")}},
         R"({"percent":100,"charging":true,"has_battery":true})"},
        {"plugged in, not charging",
         {{"AC", kMainsOnline}, {"BAT0", battery("80", "Not charging")}},
         R"({"percent":80,"charging":true,"has_battery":true})"},
        {"charge unknown",
         {{"AC", kMainsOnline}, {"BAT0", {{"type", "Battery"}, {"status", "Unknown"}}}},
         R"({"percent":null,"charging":true,"has_battery":true})"},
        {"charge out of range",
         {{"AC", kMainsOffline}, {"BAT0", battery("255", "Discharging")}},
         R"({"percent":null,"charging":false,"has_battery":true})"},
        {"only a mouse's battery",
         {{"hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "12"}}}},
         R"({"percent":null,"charging":true,"has_battery":false})"},
        {"battery bay empty",
         {{"AC", kMainsOnline}, {"BAT0", {{"type", "Battery"}, {"present", "0"}}}},
         R"({"percent":null,"charging":true,"has_battery":false})"},
        {"two batteries: the pack's energy",
         {{"AC", kMainsOffline},
          {"BAT0",
           {{"type", "Battery"},
            {"capacity", "50"},
            {"energy_now", "30000000"},
            {"energy_full", "60000000"}}},
          {"BAT1",
           {{"type", "Battery"},
            {"capacity", "25"},
            {"energy_now", "10000000"},
            {"energy_full", "40000000"}}}},
         R"({"percent":40,"charging":false,"has_battery":true})"},
        {"two batteries: the pack's charge",
         {{"BAT0",
           {{"type", "Battery"},
            {"charge_now", "1000"},
            {"charge_full", "4000"},
            {"status", "Charging"}}},
          {"BAT1",
           {{"type", "Battery"},
            {"charge_now", "3000"},
            {"charge_full", "4000"},
            {"status", "Charging"}}}},
         R"({"percent":50,"charging":true,"has_battery":true})"},
        {"no adapter reported, battery discharging",
         {{"BAT0", battery("70", "Discharging")}},
         R"({"percent":70,"charging":false,"has_battery":true})"},
        {"USB-C charger online",
         {{"ucsi-source-psy-1", {{"type", "USB_PD"}, {"online", "1"}}},
          {"AC", kMainsOffline},
          {"BAT0", battery("64", "Charging")}},
         R"({"percent":64,"charging":true,"has_battery":true})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder root;
        layOut(root.path(), c.supplies);
        EXPECT_EQ(BatteryStatus::toJson(BatteryStatus::read(root.path())), c.json);
    }
}

TEST(Battery, NoPowerSupplyFolderIsNull) {
    test::TempFolder root;
    EXPECT_EQ(BatteryStatus::read(root.path()), std::nullopt);
    EXPECT_EQ(BatteryStatus::toJson(std::nullopt), "null");
}

} // namespace
} // namespace quorlan::native
