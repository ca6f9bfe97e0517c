#include "power/away_detector.h"

#include "lock/window_ownership.h"

namespace quorlan::native {

bool AwayDetector::awayNow() {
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
