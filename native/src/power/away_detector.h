#pragma once

#include "power/window_system.h"

#include <cstdint>

namespace quorlan::native {

// Whether the student has left the exam window: no window is active, the
// active one is another program's, or a second display is attached.
class AwayDetector {
public:
    AwayDetector(WindowSystem &windows, std::int64_t ownProcess)
        : windows_(windows)
        , ownProcess_(ownProcess) {}

    bool awayNow();
    // The active window is this process's own, directly or through the
    // window it belongs to at the top of its owner chain.
    bool foregroundIsOwn();

private:
    WindowSystem &windows_;
    std::int64_t ownProcess_;
};

} // namespace quorlan::native
