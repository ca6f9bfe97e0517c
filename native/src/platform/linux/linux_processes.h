#pragma once

#include "lock/app_closer.h"
#include "lock/precheck.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorlan::native {

// The processes under a /proc tree (root is "/" on a running system, a
// fixture folder in tests). A process is known by the file name of its
// executable, the file name of its argv[0] and its kernel name, in lower
// case: whichever of them it can be read by.
class LinuxProcesses : public ProcessTable {
public:
    explicit LinuxProcesses(std::filesystem::path root);

    // None when /proc cannot be listed.
    std::optional<std::vector<RunningProcess>> list() const;
    std::vector<std::string> names(std::int64_t pid) const;
    // Whether the CPU reports running under a hypervisor; none when
    // /proc/cpuinfo cannot be read.
    std::optional<bool> hypervisorFlag() const;

    std::optional<std::vector<std::int64_t>> processesNamed(std::string_view name) override;
    std::optional<std::string> executableName(std::int64_t pid) override;
    bool isRunning(std::int64_t pid) override;
    void signal(std::int64_t pid, int signal) override;
    void pause(std::chrono::milliseconds span) override;

private:
    std::filesystem::path proc(std::int64_t pid) const;
    std::optional<std::string> executableFileName(std::int64_t pid) const;

    std::filesystem::path root_;
};

// The firmware's description of the machine (maker, product, BIOS maker)
// under <root>/sys/class/dmi/id; none when none of it can be read.
std::optional<std::vector<std::string>> readFirmwareTexts(const std::filesystem::path &root);

} // namespace quorlan::native
