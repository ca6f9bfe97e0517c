#pragma once

#include <atomic>
#include <cstdint>

namespace quorlan::native {

// The values that key blocking and the foreground guard read without a lock.
// Only a lockdown's entry and exit write them, except lost, which the window
// system sets when it could not put the lockdown back; a reader that sees an
// old value acts at most once more.
struct LockdownSwitches {
    std::atomic<bool> active{false};
    std::atomic<bool> strict{false};
    std::atomic<std::uint64_t> guardWindow{0};
    // The lockdown no longer holds the desktop and could not be restored.
    std::atomic<bool> lost{false};

    void engage(std::uint64_t window, bool isStrict) {
        strict = isStrict;
        guardWindow = isStrict ? window : 0;
        lost = false;
        active = true;
    }

    void release() {
        active = false;
        strict = false;
        guardWindow = 0;
        lost = false;
    }
};

} // namespace quorlan::native
