/*
 * Closes a program by name, by one of two routes. Known closable programs have their processes
 * signalled and are waited for; others are only asked through their windows, without waiting, and
 * system programs outside the first group are refused. The process list is read once at the start
 * and serves both the signals and the final answer.
 */
#include "lock/app_closer.h"

#include "lock/known_apps.h"
#include "util/ascii.h"

#include <algorithm>
#include <csignal>

namespace quorlan::native {
namespace {

constexpr std::string_view kNotClosable = "That program is not one the app may close.";

} // namespace

AppCloser::AppCloser(ProcessTable &processes, WindowCloser &windows)
    : processes_(processes)
    , windows_(windows) {}

CloseOutcome AppCloser::close(std::string_view exe) {
    const std::string_view given = trimAscii(exe);
    if (given.empty())
        return {CloseOutcome::Status::kRefused, "exe is empty"};
    const std::string name = asciiLower(given);

    // A process list that cannot be read counts as the program running.
    const auto running = processes_.processesNamed(name);
    const bool wasRunning = !running || !running->empty();

    // Only this route needs the actual process ids, so an unreadable list is an error here but not
    // in the window route.
    if (const KnownApp *app = findKnownApp(name); app != nullptr && app->closable) {
        if (!running)
            return {CloseOutcome::Status::kRefused, "cannot read the process list"};
        if (!endProcesses(*running))
            return {CloseOutcome::Status::kRefused, std::string(given) + " is still running"};
    } else if (isSystemProgram(name)) {
        return {CloseOutcome::Status::kRefused, std::string(kNotClosable)};
    } else {
        bool asked = false;
        for (const AppWindow &window : windows_.appWindows()) {
            if (processes_.executableName(window.pid) == name) {
                windows_.requestClose(window.id);
                asked = true;
            }
        }
        if (!asked)
            return {CloseOutcome::Status::kRefused, std::string(kNotClosable)};
    }
    // A known program with no processes gets here too, since ending an empty list succeeds at
    // once.
    if (!wasRunning)
        return {CloseOutcome::Status::kNotRunning, std::string(given) + " is not running"};
    return {};
}

bool AppCloser::endProcesses(const std::vector<std::int64_t> &pids) {
    std::vector<std::int64_t> left = pids;
    for (const std::int64_t pid : left)
        processes_.signal(pid, SIGTERM);
    if (waitUntilGone(left, kGrace))
        return true;
    // The first wait removed the processes that ended, so only the survivors are killed.
    for (const std::int64_t pid : left)
        processes_.signal(pid, SIGKILL);
    return waitUntilGone(left, kKillWait);
}

bool AppCloser::waitUntilGone(std::vector<std::int64_t> &pids, std::chrono::milliseconds limit) {
    // Checks before each pause and once more at the limit: a limit of two steps gives three
    // checks. The time counted is the sum of the pauses, not a clock reading.
    for (std::chrono::milliseconds waited{0};; waited += kPollStep) {
        std::erase_if(pids, [&](std::int64_t pid) { return !processes_.isRunning(pid); });
        if (pids.empty())
            return true;
        if (waited >= limit)
            return false;
        processes_.pause(kPollStep);
    }
}

} // namespace quorlan::native
