#include "power/away_detector.h"

namespace quorlan::native {
namespace {

// Owner chains are a couple of windows deep; a longer one is a loop.
constexpr int kMaxOwnerDepth = 32;

} // namespace

bool AwayDetector::awayNow() {
    // Nothing can be seen without a window system: count the student as
    // present rather than away, as for any other probe that cannot answer.
    if (!windows_.reachable())
        return false;
    return !foregroundIsOwn() || windows_.monitorCount() > 1;
}

bool AwayDetector::foregroundIsOwn() {
    std::optional<WindowSystem::WindowId> window = windows_.activeWindow();
    if (!window)
        return false;
    if (windows_.windowProcess(*window) == ownProcess_)
        return true;
    WindowSystem::WindowId root = *window;
    for (int depth = 0; depth < kMaxOwnerDepth; ++depth) {
        const std::optional<WindowSystem::WindowId> owner = windows_.windowOwner(root);
        if (!owner || *owner == root)
            break;
        root = *owner;
    }
    return root != *window && windows_.windowProcess(root) == ownProcess_;
}

} // namespace quorlan::native
