#pragma once

#include "platform/linux/linux_precheck_probe.h"
#include "temp_env.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorlan::native::test {

// A machine made of a fixture /proc and /sys tree and a fixed desktop.
class FakeMachine {
public:
    FakeMachine();

    // A process; an empty exe leaves its executable link out (unreadable).
    void addProcess(std::int64_t pid, const std::string &exe, const std::string &argv0,
                    const std::string &comm, char state = 'S');
    void setCpuFlags(const std::string &flags);
    void setFirmware(const std::string &vendor, const std::string &product,
                     const std::string &biosVendor);
    void setEnv(const std::string &name, const std::string &value) { env_[name] = value; }

    std::optional<std::uint32_t> displays = 1;
    std::optional<bool> logindRemote = false;
    std::optional<std::vector<AppWindow>> windows = std::vector<AppWindow>{};

    const std::filesystem::path &root() const { return root_.path(); }
    LinuxPrecheckProbe probe();

private:
    TempFolder root_;
    std::map<std::string, std::string> env_;
};

} // namespace quorlan::native::test
