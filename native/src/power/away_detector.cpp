#include "power/away_detector.h"

#include "lock/window_ownership.h"

namespace quorlan::native {

bool AwayDetector::awayNow() {
    // Nothing can be seen without a window system: count the student as
    // present rather than away, as for any other probe that cannot answer.
    if (!windows_.reachable())
        return false;
    return !foregroundIsOwn() || windows_.monitorCount() > 1;
}

bool AwayDetector::foregroundIsOwn() {
    const std::optional<WindowSystem::WindowId> window = windows_.activeWindow();
    return window && isOwnWindow(
                         *window, ownProcess_,
                         [&](WindowSystem::WindowId id) { return windows_.windowProcess(id); },
                         [&](WindowSystem::WindowId id) { return windows_.windowOwner(id); });
}

} // namespace quorlan::native
