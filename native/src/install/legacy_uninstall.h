#pragma once

#include <string>

namespace quorlan::native {

// The answer about an older per-user installation of the 0.1 line. That line
// was never made for Linux, so there is never one to find or remove:
// {"found":false,"ran":false,"exit_code":null}.
std::string uninstallLegacy();

} // namespace quorlan::native
