#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorlan::native {

// A program the pre-check lists: its process name in lower case, the name
// shown to the student, and whether qn_close_app may close it.
struct BlockedApp {
    std::string exe;
    std::string name;
    bool closable = true;

    bool operator==(const BlockedApp &) const = default;
};

// The pre-check's verdict on the machine.
struct PrecheckReport {
    bool ok = false;
    std::uint32_t displays = 1;
    bool remote = false;
    bool vm = false;
    std::vector<BlockedApp> apps;

    bool operator==(const PrecheckReport &) const = default;
};

// The PrecheckReport JSON: compact, keys in the order ok, displays, remote,
// vm, apps (each exe, name, closable). Bytes that are not UTF-8 in a name are
// replaced rather than failing the report.
std::string precheckJson(const PrecheckReport &report);

} // namespace quorlan::native
