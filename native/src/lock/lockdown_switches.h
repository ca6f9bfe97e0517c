#pragma once

#include <atomic>
#include <cstdint>

namespace quorlan::native {

// The values that key blocking and the foreground guard read without a lock.
// Only a lockdown's entry and exit write them; a reader that sees an old
// value acts at most once more.
struct LockdownSwitches {
    std::atomic<bool> active{false};
    std::atomic<bool> strict{false};
    std::atomic<std::uint64_t> guardWindow{0};

    void engage(std::uint64_t window, bool isStrict) {
        strict = isStrict;
        guardWindow = isStrict ? window : 0;
        active = true;
    }

    void release() {
        active = false;
        strict = false;
        guardWindow = 0;
    }
};

} // namespace quorlan::native
