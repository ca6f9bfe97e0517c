// Closing a program by name: listed programs ended (and a survivor reported),
// others asked to close their windows, the desktop's own never touched.
#include "lock/app_closer.h"

#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace quorlan::native {
namespace {

using Status = CloseOutcome::Status;

// A row such as {"zoom"} leaves endsOn at its default, so that process ends on the first SIGTERM.
struct FakeProcess {
    std::string name;
    // The signal that ends it; 0 for one that outlives even SIGKILL.
    int endsOn = SIGTERM;
};

class FakeProcesses : public ProcessTable {
public:
    // An unreadable table answers nullopt, which differs from an empty list meaning that no such
    // process exists. The map is ordered by pid, so pids come out ascending and the tests can
    // compare the recorded signals in a fixed order.
    std::optional<std::vector<std::int64_t>> processesNamed(std::string_view name) override {
        if (unreadable)
            return std::nullopt;
        std::vector<std::int64_t> pids;
        for (const auto &[pid, process] : processes) {
            if (process.name == name)
                pids.push_back(pid);
        }
        return pids;
    }
    std::optional<std::string> executableName(std::int64_t pid) override {
        const auto found = processes.find(pid);
        if (found == processes.end())
            return std::nullopt;
        return found->second.name;
    }
    bool isRunning(std::int64_t pid) override { return processes.contains(pid); }
    // The signal is recorded before the lookup, so one sent to a process already gone still shows
    // up in the list. SIGKILL ends a process whatever its endsOn, except 0; another signal has to
    // match exactly.
    void signal(std::int64_t pid, int signal) override {
        signals.push_back({pid, signal});
        const auto found = processes.find(pid);
        if (found != processes.end() && found->second.endsOn != 0 &&
            (signal == SIGKILL || signal == found->second.endsOn))
            processes.erase(found);
    }
    // Adds up the waiting time instead of sleeping, so the tests can state exactly how much grace
    // was spent.
    void pause(std::chrono::milliseconds span) override { paused += span; }

    std::map<std::int64_t, FakeProcess> processes;
    bool unreadable = false;
    std::vector<std::pair<std::int64_t, int>> signals;
    std::chrono::milliseconds paused{0};
};

class FakeWindows : public WindowCloser {
public:
    std::vector<AppWindow> appWindows() override { return windows; }
    void requestClose(std::uint64_t window) override { closed.push_back(window); }
    std::vector<AppWindow> windows;
    std::vector<std::uint64_t> closed;
};

class AppCloserTest : public ::testing::Test {
protected:
    FakeProcesses processes;
    FakeWindows windows;
    // Declared after the two fakes because members are constructed in declaration order and the
    // closer is built from them.
    AppCloser closer{processes, windows};
};

TEST_F(AppCloserTest, ListedProgramEndsInEveryProcessWhateverTheCase) {
    processes.processes = {{10, {"zoom"}}, {11, {"zoom"}}, {12, {"slack"}}};
    // The spaces and the capital are part of the case: " Zoom " still has to find the processes
    // named zoom.
    const CloseOutcome outcome = closer.close(" Zoom ");
    EXPECT_EQ(outcome.status, Status::kClosed);
    EXPECT_EQ(processes.signals,
              (std::vector<std::pair<std::int64_t, int>>{{10, SIGTERM}, {11, SIGTERM}}));
    EXPECT_EQ(processes.paused.count(), 0) << "both ended at once: no grace spent";
    EXPECT_TRUE(processes.processes.contains(12));
}

TEST_F(AppCloserTest, ProcessIgnoringTerminationIsKilledAfterTheGrace) {
    // Pid 10 goes on SIGTERM while 11 holds out for SIGKILL, so the second round must reach 11
    // alone, after one full grace.
    processes.processes = {{10, {"zoom"}}, {11, {"zoom", SIGKILL}}};
    EXPECT_EQ(closer.close("zoom").status, Status::kClosed);
    EXPECT_EQ(processes.signals, (std::vector<std::pair<std::int64_t, int>>{
                                     {10, SIGTERM}, {11, SIGTERM}, {11, SIGKILL}}));
    EXPECT_EQ(processes.paused, AppCloser::kGrace);
}

TEST_F(AppCloserTest, SurvivingProcessFailsTheCall) {
    // With endsOn 0 nothing removes the process, so both waits run to their end and are added
    // together.
    processes.processes = {{10, {"zoom", 0}}};
    const CloseOutcome outcome = closer.close("Zoom");
    EXPECT_EQ(outcome.status, Status::kRefused);
    // The message repeats the name as the caller wrote it, not the lower-case process name.
    EXPECT_EQ(outcome.message, "Zoom is still running");
    EXPECT_EQ(processes.paused, AppCloser::kGrace + AppCloser::kKillWait);
}

TEST_F(AppCloserTest, Refusals) {
    // The three processes are running, so the refusals for them do not come from a missing
    // process. vlc is refused because it has no window here, and "nothing" gets the same message
    // although it does not run at all; a listed program is told apart as not running.
    processes.processes = {{10, {"dwm.exe"}}, {11, {"quorlan"}}, {12, {"vlc"}}};
    const struct {
        const char *exe;
        Status status;
        const char *message;
    } rows[] = {
        {"", Status::kRefused, "exe is empty"},
        {" \t", Status::kRefused, "exe is empty"},
        {"dwm.exe", Status::kRefused, "That program is not one the app may close."},
        {"Quorlan", Status::kRefused, "That program is not one the app may close."},
        {"vlc", Status::kRefused, "That program is not one the app may close."},
        {"nothing", Status::kRefused, "That program is not one the app may close."},
        {"Zoom.exe", Status::kNotRunning, "Zoom.exe is not running"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.exe);
        const CloseOutcome outcome = closer.close(row.exe);
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_EQ(outcome.message, row.message);
    }
    // Checked once after the loop: no row, refused or not running, may have left a signal or a
    // close request behind.
    EXPECT_TRUE(processes.signals.empty());
    EXPECT_TRUE(windows.closed.empty());
}

TEST_F(AppCloserTest, WindowedProgramIsAskedToCloseItsWindows) {
    processes.processes = {{20, {"gedit"}}, {21, {"gedit"}}, {22, {"vlc"}}};
    // Windows 100 and 102 belong to the two gedit processes and 101 to vlc, so a close of "GEdit"
    // must pick the first and last and skip the middle one.
    windows.windows = {{100, 20, "Gedit"}, {101, 22, "vlc"}, {102, 21, "Gedit"}};
    EXPECT_EQ(closer.close("GEdit").status, Status::kClosed);
    EXPECT_EQ(windows.closed, (std::vector<std::uint64_t>{100, 102}));
    EXPECT_TRUE(processes.signals.empty()) << "a windowed program is never killed";
}

TEST_F(AppCloserTest, UnreadableProcessList) {
    processes.unreadable = true;
    // A listed program is ended through its processes, so without a readable list the call has to
    // fail rather than claim success.
    EXPECT_EQ(closer.close("zoom").status, Status::kRefused);
    processes.processes = {{20, {"gedit"}}};
    windows.windows = {{100, 20, "Gedit"}};
    // Counted as running: the close request is reported as done.
    EXPECT_EQ(closer.close("gedit").status, Status::kClosed);
}

} // namespace
} // namespace quorlan::native
