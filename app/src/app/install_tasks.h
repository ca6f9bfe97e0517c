#pragma once

#include <qcoro/qcorotask.h>
#include <string>

namespace quorlan {

class EventLog;
class NativeBridge;

// After the first screen: the legacy uninstall, then the URL scheme's
// registration for `executablePath`. A native refusal of either is logged
// (kind "install") and the next step still runs; any other failure ends
// the tasks and reaches the awaiter. Both must outlive the task.
QCoro::Task<> runInstallTasks(NativeBridge &native, EventLog &log, std::string executablePath);

} // namespace quorlan
