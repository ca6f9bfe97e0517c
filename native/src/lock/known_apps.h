#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quorlan::native {

// A communication, remote-control or screen-recording program that the
// pre-check lists. names are the process names it runs under, in lower case:
// its Windows file name first (it also runs under Wine by that name), then
// the names of its Linux builds.
struct KnownApp {
    std::span<const std::string_view> names;
    std::string_view displayName;
    bool closable = true;
};

// The listed program that runs under this lower-case process name, if any.
const KnownApp *findKnownApp(std::string_view lowerName);

// Programs that are never listed by the strict check and never closed: parts
// of the desktop itself, and this program under its own names.
bool isSystemProgram(std::string_view lowerName);

// Whether a firmware description names a virtual machine, in any letter case.
bool hasVmMarker(std::string_view text);

} // namespace quorlan::native
