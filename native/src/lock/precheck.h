#pragma once

#include "lock/precheck_report.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorlan::native {

// A running process under the names it can be known by, in lower case, the
// most telling first (its executable's file name, then its argv[0], then its
// kernel name).
struct RunningProcess {
    std::int64_t pid = 0;
    std::vector<std::string> names;
};

// A program that shows a titled application window: its executable's file
// name in lower case and the description its window gives (may be empty).
struct WindowedProgram {
    std::int64_t pid = 0;
    std::string exe;
    std::string description;
};

// What the machine shows the pre-check. unreadable names each probe that
// could not be read; such a probe contributes nothing to the verdict.
struct MachineFacts {
    std::uint32_t displays = 1;
    bool remote = false;
    std::vector<std::string> firmwareTexts;
    bool hypervisor = false;
    std::vector<RunningProcess> processes;
    std::vector<WindowedProgram> windowed;
    std::vector<std::string> unreadable;
};

// The machine's side of the pre-check; the real one reads the desktop,
// /proc and /sys, tests give fixed facts.
class PrecheckProbe {
public:
    virtual ~PrecheckProbe() = default;
    // windowed is gathered only for a strict check.
    virtual MachineFacts gather(bool strict) = 0;
};

// The verdict over the facts: one display, no remote session, no virtual
// machine and no listed program. Each listed program appears once per shown
// name; a strict check adds every other windowed program once.
PrecheckReport assessMachine(const MachineFacts &facts, bool strict);

// The name a windowed program is listed under.
std::string windowedProgramName(const WindowedProgram &program);

} // namespace quorlan::native
