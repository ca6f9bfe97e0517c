#pragma once

#include "lock/app_windows.h"
#include "lock/precheck.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace quorlan::native {

// Whether the environment shows a remote session: an SSH login or an XRDP
// desktop.
bool remoteByEnvironment(const std::function<const char *(const char *)> &env);
// logind's Remote flag of this process's login session; none when the
// process belongs to no session logind knows.
std::optional<bool> remoteByLogind();

// The machine as Linux shows it. Each source can be replaced, so tests run
// over fixture trees and fixed desktops whatever machine they run on.
class LinuxPrecheckProbe : public PrecheckProbe {
public:
    struct Sources {
        // The root of the /proc and /sys trees.
        std::filesystem::path root = "/";
        std::function<const char *(const char *)> env;
        std::function<std::optional<bool>()> logindRemote;
        // Attached displays; none without a display.
        std::function<std::optional<std::uint32_t>()> displays;
        // Other programs' application windows; none without a display.
        std::function<std::optional<std::vector<AppWindow>>()> windows;
    };

    // The running system's sources.
    static Sources systemSources(std::int64_t ownProcess);

    explicit LinuxPrecheckProbe(Sources sources);
    MachineFacts gather(bool strict) override;

private:
    Sources sources_;
};

} // namespace quorlan::native
