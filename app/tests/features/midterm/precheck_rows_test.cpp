/*
 * Checks how a pre-check report, a battery reading and the name of a program being closed turn
 * into the list of rows a student sees. No screen is involved: precheckRows() is called directly
 * and its output flattened into a simple comparable struct. One table covers order, wording and
 * states, and a separate test covers what a Close button carries.
 */
#include "fake_precheck_bridge.h"
#include "features/midterm/precheck_rows.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

using test::FakePrecheckBridge;

// A flat copy of what matters in a row. The two flags default to false, so expected rows without a
// Close button can leave them out.
struct Shown {
    QString id;
    PrecheckRowState state;
    QString title;
    QString hint;
    bool closeButton = false;
    bool closing = false;
    // Lets the test compare whole vectors, so a missing, extra or misplaced row fails just like a
    // wrong text.
    bool operator==(const Shown &) const = default;
};

// An absent hint becomes an empty string, so the table writes "" for rows without one. The closing
// flag is read only when the row has a Close button; otherwise it is false.
std::vector<Shown> shown(const std::vector<PrecheckRow> &rows) {
    std::vector<Shown> out;
    for (const PrecheckRow &row : rows)
        out.push_back({row.id, row.state, row.title, row.hint.value_or(QString()),
                       row.close.has_value(), row.close && row.close->closing});
    return out;
}

// Derives the verdict from the other fields so that a report cannot contradict itself: one
// display, no remote session, no virtual machine and no listed programs give ok, while a second
// display or a single program does not.
PrecheckReport report(std::int64_t displays, bool remote, bool vm, std::vector<BlockedApp> apps) {
    PrecheckReport r;
    r.displays = displays;
    r.remote = remote;
    r.vm = vm;
    r.apps = std::move(apps);
    r.ok = displays < 2 && !remote && !vm && r.apps.empty();
    return r;
}

// Describes a machine that does have a battery, even when its percentage is unknown. The table
// passes no status at all for a desktop.
BatteryStatus battery(std::optional<std::int64_t> percent, bool charging) {
    return {.percent = percent, .charging = charging, .hasBattery = true};
}

// Rows come out in a fixed order: screens, remote, virtual machine, programs, battery. Remote and
// virtual machine appear only when they are a problem, whereas screens always has a row once there
// is a report. Listed programs replace the single "no apps open" row and keep the report's order.
TEST(PrecheckRows, ListWhatStandsInTheWayInOrder) {
    using S = PrecheckRowState;
    const PrecheckCopy &midterm = PrecheckCopy::midterm();
    const PrecheckCopy &practice = PrecheckCopy::practiceTest();
    struct Row {
        const char *name;
        std::optional<PrecheckReport> report;
        std::optional<BatteryStatus> battery;
        const PrecheckCopy *copy;
        bool strict;
        std::optional<std::string> closing;
        std::vector<Shown> expected;
    };
    // In the first case a battery reading is supplied but yields no row, since nothing except the
    // checking row is shown before a report exists. The battery cases pin the limit: 24% off the
    // charger warns, 25% does not, and 3% while charging does not either.
    const Row rows[] = {
        {"no report yet: one checking row only",
         std::nullopt,
         battery(50, false),
         &midterm,
         true,
         std::nullopt,
         {{"checking", S::checking, "Checking this computer…", ""}}},
        {"a clean desktop without a battery",
         FakePrecheckBridge::ready(),
         std::nullopt,
         &midterm,
         true,
         std::nullopt,
         {{"screens", S::ok, "One screen", ""}, {"apps", S::ok, "No other apps open", ""}}},
        {"practice tests name only chat and sharing apps",
         FakePrecheckBridge::ready(),
         std::nullopt,
         &practice,
         false,
         std::nullopt,
         {{"screens", S::ok, "One screen", ""},
          {"apps", S::ok, "No chat or screen-sharing apps open", ""}}},
        {"two monitors, remote, virtual machine",
         report(2, true, true, {}),
         std::nullopt,
         &midterm,
         true,
         std::nullopt,
         {{"screens", S::fix, "2 screens connected", "Disconnect the second monitor or projector."},
          {"remote", S::fix, "Remote Desktop session",
           "Take the midterm on this computer itself, not over Remote Desktop."},
          {"vm", S::fix, "Virtual machine", "Midterms can't be taken inside a virtual machine."},
          {"apps", S::ok, "No other apps open", ""}}},
        {"the practice copy words remote and VM hints",
         report(1, true, true, {}),
         std::nullopt,
         &practice,
         false,
         std::nullopt,
         {{"screens", S::ok, "One screen", ""},
          {"remote", S::fix, "Remote Desktop session",
           "Take the test on this computer itself, not over Remote Desktop."},
          {"vm", S::fix, "Virtual machine", "Tests can't be taken inside a virtual machine."},
          {"apps", S::ok, "No chat or screen-sharing apps open", ""}}},
        {"listed apps in the report's order; one closing",
         report(1, false, false,
                {FakePrecheckBridge::app("discord", "Discord", true),
                 FakePrecheckBridge::app("obs", "OBS Studio", false),
                 FakePrecheckBridge::app("zoom", "Zoom", true)}),
         std::nullopt,
         &midterm,
         true,
         std::string("zoom"),
         {{"screens", S::ok, "One screen", ""},
          {"app:discord", S::fix, "Close Discord", "", true, false},
          {"app:obs", S::fix, "Close OBS Studio",
           "Close OBS Studio from the system tray, then come back."},
          {"app:zoom", S::fix, "Close Zoom", "", true, true}}},
        {"battery at 24 % off the charger warns",
         FakePrecheckBridge::ready(),
         battery(24, false),
         &midterm,
         true,
         std::nullopt,
         {{"screens", S::ok, "One screen", ""},
          {"apps", S::ok, "No other apps open", ""},
          {"battery", S::warn, "Battery 24%", "Plug in your charger before you start."}}},
        {"battery at 25 % does not",
         FakePrecheckBridge::ready(),
         battery(25, false),
         &midterm,
         true,
         std::nullopt,
         {{"screens", S::ok, "One screen", ""},
          {"apps", S::ok, "No other apps open", ""},
          {"battery", S::ok, "Battery 25%", ""}}},
        {"charging never warns",
         FakePrecheckBridge::ready(),
         battery(3, true),
         &midterm,
         true,
         std::nullopt,
         {{"screens", S::ok, "One screen", ""},
          {"apps", S::ok, "No other apps open", ""},
          {"battery", S::ok, "Battery 3%, charging", ""}}},
        {"an unknown percentage shows a dash and does not warn",
         FakePrecheckBridge::ready(),
         battery(std::nullopt, false),
         &midterm,
         true,
         std::nullopt,
         {{"screens", S::ok, "One screen", ""},
          {"apps", S::ok, "No other apps open", ""},
          {"battery", S::ok, "Battery —%", ""}}},
    };
    for (const Row &row : rows) {
        // Names the failing case, since all of them share the expectation below.
        SCOPED_TRACE(row.name);
        // The closing argument is matched per program: with "zoom" being closed, the Zoom row is
        // marked as closing while Discord keeps an ordinary Close button.
        EXPECT_EQ(shown(precheckRows(row.report, row.battery, *row.copy, row.strict, row.closing)),
                  row.expected);
    }
}

// The button carries the executable's name for the action and the display name for its label, so
// "discord.exe" is what gets closed while a screen reader says "Close Discord".
TEST(PrecheckRows, ACloseButtonNamesItsApp) {
    const auto rows = precheckRows(
        report(1, false, false, {FakePrecheckBridge::app("discord.exe", "Discord", true)}),
        std::nullopt, PrecheckCopy::midterm(), true, std::nullopt);
    // Index 1 is the program's row, because the screens row comes first. The assertion is fatal
    // since the next lines look inside the optional.
    ASSERT_TRUE(rows[1].close.has_value());
    EXPECT_EQ(rows[1].close->exe, "discord.exe");
    EXPECT_EQ(rows[1].close->accessibleLabel, QStringLiteral("Close Discord"));
}

} // namespace
} // namespace quorlan
