// The pre-check's verdict and report over fixture /proc and /sys trees and
// fixed desktops: nothing here depends on the machine the test runs on.
#include "fake_machine.h"
#include "lock/precheck.h"

#include <gtest/gtest.h>

namespace quorlan::native::test {
namespace {

std::string reportJson(FakeMachine &machine, bool strict) {
    return precheckJson(assessMachine(machine.probe().gather(strict), strict));
}

TEST(PrecheckReport, CleanMachinePasses) {
    FakeMachine machine;
    machine.setFirmware("Dell Inc.", "Latitude 5420", "Dell Inc.");
    machine.addProcess(100, "/usr/bin/bash", "bash", "bash");
    EXPECT_EQ(reportJson(machine, false),
              R"({"ok":true,"displays":1,"remote":false,"vm":false,"apps":[]})");
}

TEST(PrecheckReport, TwoDisplaysFail) {
    FakeMachine machine;
    machine.setFirmware("Dell Inc.", "Latitude 5420", "Dell Inc.");
    machine.displays = 2;
    EXPECT_EQ(reportJson(machine, false),
              R"({"ok":false,"displays":2,"remote":false,"vm":false,"apps":[]})");
}

TEST(PrecheckReport, NoDisplayCountsOne) {
    FakeMachine machine;
    machine.setFirmware("Dell Inc.", "Latitude 5420", "Dell Inc.");
    machine.displays = std::nullopt;
    const MachineFacts facts = machine.probe().gather(false);
    EXPECT_EQ(assessMachine(facts, false).displays, 1u);
    EXPECT_TRUE(assessMachine(facts, false).ok);
    EXPECT_EQ(facts.unreadable,
              std::vector<std::string>{"the displays (no X11 display; counted as one)"});
}

TEST(PrecheckReport, VirtualMachineMarkersInAnyCase) {
    const struct {
        const char *vendor;
        const char *product;
        const char *bios;
        const char *cpuFlags;
        bool vm;
    } rows[] = {
        {"VMware, Inc.", "VMware7,1", "VMware, Inc.", "fpu", true},
        {"Microsoft Corporation", "VIRTUAL MACHINE", "Microsoft Corporation", "fpu", true},
        {"Acme", "Box", "SeaBIOS by xEn project", "fpu", true},
        {"innotek GmbH", "VirtualBox", "innotek GmbH", "fpu", true},
        {"QEMU", "Standard PC (Q35 + ICH9, 2009)", "SeaBIOS", "fpu", true},
        {"LENOVO", "ThinkPad", "LENOVO", "fpu sse2", false},
        {"LENOVO", "ThinkPad", "LENOVO", "fpu hypervisor sse2", true},
        {"LENOVO", "ThinkPad", "LENOVO", "fpu hypervisorx", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.product) + " / " + row.cpuFlags);
        FakeMachine machine;
        machine.setFirmware(row.vendor, row.product, row.bios);
        machine.setCpuFlags(row.cpuFlags);
        const PrecheckReport report = assessMachine(machine.probe().gather(false), false);
        EXPECT_EQ(report.vm, row.vm);
        EXPECT_EQ(report.ok, !row.vm);
    }
}

TEST(PrecheckReport, RemoteSessions) {
    const struct {
        const char *label;
        const char *variable;
        std::optional<bool> logind;
        bool remote;
    } rows[] = {
        {"local", nullptr, false, false},
        {"ssh login", "SSH_CONNECTION", false, true},
        {"ssh terminal", "SSH_TTY", false, true},
        {"xrdp desktop", "XRDP_SESSION", false, true},
        {"logind says remote", nullptr, true, true},
        {"no logind session", nullptr, std::nullopt, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        FakeMachine machine;
        machine.setFirmware("Dell Inc.", "Latitude", "Dell Inc.");
        if (row.variable != nullptr)
            machine.setEnv(row.variable, "10.0.0.5 50000 10.0.0.1 22");
        machine.logindRemote = row.logind;
        const PrecheckReport report = assessMachine(machine.probe().gather(false), false);
        EXPECT_EQ(report.remote, row.remote);
        EXPECT_EQ(report.ok, !row.remote);
    }
}

TEST(PrecheckReport, ListedProgramRunningTwiceIsListedOnce) {
    FakeMachine machine;
    machine.setFirmware("Dell Inc.", "Latitude", "Dell Inc.");
    machine.addProcess(200, "/opt/zoom/zoom", "/opt/zoom/zoom", "zoom");
    machine.addProcess(201, "/opt/zoom/zoom", "/opt/zoom/zoom", "zoom");
    machine.addProcess(300, "/usr/share/discord/Discord", "/usr/share/discord/Discord", "Discord");
    EXPECT_EQ(reportJson(machine, false),
              R"({"ok":false,"displays":1,"remote":false,"vm":false,"apps":[)"
              R"({"exe":"zoom","name":"Zoom","closable":true},)"
              R"({"exe":"discord","name":"Discord","closable":true}]})");
}

TEST(PrecheckReport, OneEntryPerShownName) {
    FakeMachine machine;
    machine.setFirmware("Dell Inc.", "Latitude", "Dell Inc.");
    // Windows programs under Wine keep their file names.
    machine.addProcess(400, "/usr/bin/wine64-preloader", "C:\\obs\\OBS64.EXE", "OBS64.EXE");
    machine.addProcess(401, "/usr/bin/wine64-preloader", "obs32.exe", "obs32.exe");
    machine.addProcess(402, "", "teams-for-linux", "teams-for-linu");
    machine.addProcess(403, "/usr/bin/teams", "teams", "teams");
    EXPECT_EQ(reportJson(machine, false),
              R"({"ok":false,"displays":1,"remote":false,"vm":false,"apps":[)"
              R"({"exe":"obs64.exe","name":"OBS Studio","closable":true},)"
              R"({"exe":"teams-for-linux","name":"Microsoft Teams","closable":true}]})");
}

TEST(PrecheckReport, ProcessesAreKnownByAnyOfTheirNames) {
    FakeMachine machine;
    machine.setFirmware("Dell Inc.", "Latitude", "Dell Inc.");
    // An exited process still in the table has a readable kernel name only.
    machine.addProcess(500, "", "", "telegram-desktop"); // comm is cut at 15 in a real /proc
    machine.addProcess(501, "/usr/bin/python3", "/usr/bin/anydesk", "anydesk");
    const PrecheckReport report = assessMachine(machine.probe().gather(false), false);
    ASSERT_EQ(report.apps.size(), 2u);
    EXPECT_EQ(report.apps[0], (BlockedApp{"telegram-desktop", "Telegram", true}));
    EXPECT_EQ(report.apps[1], (BlockedApp{"anydesk", "AnyDesk", true}));
}

TEST(PrecheckReport, StrictListsOtherWindowedPrograms) {
    FakeMachine machine;
    machine.setFirmware("Dell Inc.", "Latitude", "Dell Inc.");
    machine.addProcess(600, "/usr/bin/gedit", "gedit", "gedit");
    machine.addProcess(601, "/usr/bin/gedit", "gedit", "gedit");
    machine.addProcess(602, "/usr/bin/notepad", "notepad", "notepad");
    machine.addProcess(603, "/opt/zoom/zoom", "zoom", "zoom");
    machine.addProcess(604, "/opt/quorlan/Quorlan", "Quorlan", "Quorlan");
    machine.addProcess(605, "", "secret", "secret");
    machine.windows = std::vector<AppWindow>{
        {1, 600, "Gedit"}, {2, 600, "Gedit"},   {3, 601, "  "},     {4, 602, ""},
        {5, 603, "zoom"},  {6, 604, "Quorlan"}, {7, 605, "Secret"},
    };
    EXPECT_EQ(reportJson(machine, true),
              R"({"ok":false,"displays":1,"remote":false,"vm":false,"apps":[)"
              R"({"exe":"zoom","name":"Zoom","closable":true},)"
              R"({"exe":"gedit","name":"Gedit","closable":true},)"
              R"({"exe":"notepad","name":"Notepad","closable":true}]})");
    // The normal check looks at listed programs only.
    EXPECT_EQ(assessMachine(machine.probe().gather(false), false).apps.size(), 1u);
}

TEST(PrecheckReport, UnreadableProbesAreNamed) {
    FakeMachine machine;
    std::filesystem::remove(machine.root() / "proc" / "cpuinfo");
    machine.logindRemote = std::nullopt;
    machine.windows = std::nullopt;
    const MachineFacts facts = machine.probe().gather(true);
    EXPECT_EQ(facts.unreadable, (std::vector<std::string>{
                                    "the login session (logind)",
                                    "the firmware description (/sys/class/dmi/id)",
                                    "the CPU flags (/proc/cpuinfo)",
                                    "the windows of other programs (no X11 display)",
                                }));
    EXPECT_TRUE(assessMachine(facts, true).ok);
}

TEST(PrecheckReport, WindowedProgramNames) {
    const struct {
        WindowedProgram program;
        const char *name;
    } rows[] = {
        {{1, "explorer.exe", "Windows Explorer"}, "File Explorer"},
        {{1, "gedit", " Text Editor "}, "Text Editor"},
        {{1, "notepad.exe", ""}, "Notepad"},
        {{1, "vlc", ""}, "Vlc"},
        {{1, ".exe", ""}, ".exe"},
        {{1, "1password", ""}, "1password"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.program.exe);
        EXPECT_EQ(windowedProgramName(row.program), row.name);
    }
}

TEST(PrecheckReport, JsonEscapesNames) {
    PrecheckReport report;
    report.apps.push_back({"a\"b", "Tab\there \\ \xff", true});
    EXPECT_EQ(precheckJson(report),
              "{\"ok\":false,\"displays\":1,\"remote\":false,\"vm\":false,\"apps\":["
              "{\"exe\":\"a\\\"b\",\"name\":\"Tab\\there \\\\ \xef\xbf\xbd\",\"closable\":true}]}");
}

} // namespace
} // namespace quorlan::native::test
