#pragma once

#include "lock/app_windows.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlan::native {

// The processes of the machine, as closing a program needs them.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;
    // The processes that run under this lower-case name; none when the
    // process list cannot be read.
    virtual std::optional<std::vector<std::int64_t>> processesNamed(std::string_view name) = 0;
    // The lower-case file name of a process's executable, when readable.
    virtual std::optional<std::string> executableName(std::int64_t pid) = 0;
    virtual bool isRunning(std::int64_t pid) = 0;
    virtual void signal(std::int64_t pid, int signal) = 0;
    // Lets the processes act on a signal before they are looked at again.
    virtual void pause(std::chrono::milliseconds span) = 0;
};

// The desktop's application windows, and the polite request to close one.
class WindowCloser {
public:
    virtual ~WindowCloser() = default;
    virtual std::vector<AppWindow> appWindows() = 0;
    virtual void requestClose(std::uint64_t window) = 0;
};

// What closing a program came to.
struct CloseOutcome {
    enum class Status { kClosed, kRefused, kNotRunning };
    Status status = Status::kClosed;
    std::string message;
};

// Closes a program by its process name. A listed program is ended at once in
// every process (SIGTERM, then SIGKILL for those that outlive a short grace);
// if one still runs after that the call fails rather than claim success.
// Another windowed program is asked to close each of its windows, as the
// user would. The desktop's own programs are never touched.
class AppCloser {
public:
    static constexpr std::chrono::milliseconds kGrace{2000};
    static constexpr std::chrono::milliseconds kKillWait{1000};
    static constexpr std::chrono::milliseconds kPollStep{50};

    AppCloser(ProcessTable &processes, WindowCloser &windows);
    CloseOutcome close(std::string_view exe);

private:
    bool endProcesses(const std::vector<std::int64_t> &pids);
    bool waitUntilGone(std::vector<std::int64_t> &pids, std::chrono::milliseconds limit);

    ProcessTable &processes_;
    WindowCloser &windows_;
};

} // namespace quorlan::native
