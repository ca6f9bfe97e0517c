/*
 * Reads processes from a /proc tree and firmware texts from /sys, and signals processes. list
 * takes the numeric entries of /proc, sorts them and gathers the names of each; processesNamed
 * searches that result. Nothing is cached between calls, so a process may vanish between two
 * reads, and a file that can no longer be read simply adds no name. Signals go to the running
 * system whatever root is.
 */
#include "platform/linux/linux_processes.h"

#include "util/ascii.h"
#include "util/fd_io.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <sstream>
#include <sys/types.h>
#include <thread>

namespace quorlan::native {
namespace {

std::optional<std::string> readFile(const std::filesystem::path &path) {
    const FileRead read = readWholeFile(path);
    if (read.error != 0)
        return std::nullopt;
    return read.text();
}

std::string fileName(std::string_view path) {
    // Backslashes separate too, so "C:\Apps\Tool.exe" becomes "tool.exe". A path that ends in a
    // separator gives an empty name, which addName drops.
    const auto slash = path.find_last_of("/\\");
    return asciiLower(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<std::int64_t> parsePid(const std::string &text) {
    std::int64_t pid = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
    // The whole text has to be a positive number: "12" passes, while "self", "12a" and "0" are
    // refused.
    if (error != std::errc() || end != text.data() + text.size() || pid <= 0)
        return std::nullopt;
    return pid;
}

void addName(std::vector<std::string> &names, std::string name) {
    // The kernel ends comm with a newline, which would make every comparison with a plain name
    // fail.
    while (!name.empty() && (name.back() == '\n' || name.back() == '\0'))
        name.pop_back();
    // A repeated name keeps its first place, so the order from most to least telling survives.
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(std::move(name));
}

} // namespace

LinuxProcesses::LinuxProcesses(std::filesystem::path root)
    : root_(std::move(root)) {}

std::filesystem::path LinuxProcesses::proc(std::int64_t pid) const {
    return root_ / "proc" / std::to_string(pid);
}

std::optional<std::vector<RunningProcess>> LinuxProcesses::list() const {
    std::error_code error;
    std::filesystem::directory_iterator entries(root_ / "proc", error);
    if (error)
        return std::nullopt;
    std::vector<std::int64_t> pids;
    for (const auto &entry : entries) {
        if (const auto pid = parsePid(entry.path().filename().string()))
            pids.push_back(*pid);
    }
    // Directory order is arbitrary; the pre-check lists in process order.
    std::sort(pids.begin(), pids.end());
    std::vector<RunningProcess> processes;
    for (const std::int64_t pid : pids) {
        std::vector<std::string> known = names(pid);
        // A process that ended since the directory was read usually leaves no readable file, hence
        // no names, and is skipped.
        if (!known.empty())
            processes.push_back({pid, std::move(known)});
    }
    return processes;
}

std::vector<std::string> LinuxProcesses::names(std::int64_t pid) const {
    std::vector<std::string> names;
    // The exe link of another user's process often cannot be read; the two files below can still
    // give names.
    if (auto exe = executableFileName(pid))
        addName(names, std::move(*exe));
    // Arguments in cmdline are separated by NUL bytes, so going through c_str() ends the text
    // after argv[0].
    if (const auto cmdline = readFile(proc(pid) / "cmdline"))
        addName(names, fileName(std::string_view(cmdline->c_str())));
    // Linux cuts comm to 15 characters, so a long name may appear here shortened.
    if (const auto comm = readFile(proc(pid) / "comm"))
        addName(names, asciiLower(*comm));
    return names;
}

std::optional<bool> LinuxProcesses::hypervisorFlag() const {
    const auto cpuinfo = readFile(root_ / "proc" / "cpuinfo");
    if (!cpuinfo)
        return std::nullopt;
    std::istringstream lines(*cpuinfo);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("flags"))
            continue;
        // If the line has no colon, npos + 1 wraps to 0 and the whole line is searched. Words are
        // compared whole, so a longer flag that merely contains the word does not count.
        std::istringstream words(line.substr(line.find(':') + 1));
        for (std::string word; words >> word;) {
            if (word == "hypervisor")
                return true;
        }
    }
    return false;
}

std::optional<std::vector<std::int64_t>> LinuxProcesses::processesNamed(std::string_view name) {
    const auto processes = list();
    if (!processes)
        return std::nullopt;
    std::vector<std::int64_t> pids;
    for (const RunningProcess &process : *processes) {
        // The comparison is exact and the stored names are in lower case, so name has to be as
        // well.
        if (std::find(process.names.begin(), process.names.end(), name) != process.names.end())
            pids.push_back(process.pid);
    }
    return pids;
}

std::optional<std::string> LinuxProcesses::executableFileName(std::int64_t pid) const {
    std::error_code error;
    std::string exe = std::filesystem::read_symlink(proc(pid) / "exe", error).string();
    if (error)
        return std::nullopt;
    // An executable replaced on disk reads as "<path> (deleted)".
    constexpr std::string_view kDeleted = " (deleted)";
    // Without the cut, "/opt/foo (deleted)" would be named "foo (deleted)" and a search for "foo"
    // would miss it.
    if (exe.ends_with(kDeleted))
        exe.resize(exe.size() - kDeleted.size());
    return fileName(exe);
}

std::optional<std::string> LinuxProcesses::executableName(std::int64_t pid) {
    return executableFileName(pid);
}

bool LinuxProcesses::isRunning(std::int64_t pid) {
    // A process that has exited but was not yet reaped by its parent still
    // has an entry, in state Z.
    const auto stat = readFile(proc(pid) / "stat");
    if (!stat)
        return false;
    // The state letter stands two places after the parenthesis that closes the name, as in "42
    // (foo) Z 1". The last one is sought because the name may itself contain parentheses. Text too
    // short to hold a state counts as running.
    const auto close = stat->rfind(')');
    return close == std::string::npos || close + 2 >= stat->size() || (*stat)[close + 2] != 'Z';
}

// kill takes zero and negative pids as process groups, so pid has to be positive. Its result is
// dropped; isRunning shows whether the process is gone.
void LinuxProcesses::signal(std::int64_t pid, int signal) {
    ::kill(static_cast<pid_t>(pid), signal);
}

void LinuxProcesses::pause(std::chrono::milliseconds span) {
    std::this_thread::sleep_for(span);
}

std::optional<std::vector<std::string>> readFirmwareTexts(const std::filesystem::path &root) {
    const std::filesystem::path folder = root / "sys" / "class" / "dmi" / "id";
    std::vector<std::string> texts;
    bool readAny = false;
    for (const char *field : {"sys_vendor", "product_name", "bios_vendor"}) {
        // A field that cannot be read is left out, so the list may hold fewer than three texts,
        // and its positions do not tell which field a text came from.
        if (auto text = readFile(folder / field)) {
            readAny = true;
            texts.push_back(std::move(*text));
        }
    }
    if (!readAny)
        return std::nullopt;
    return texts;
}

} // namespace quorlan::native
