#pragma once

#include "core/clock/timer_scheduler.h"
#include "native/ffi_native_bridge.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorlan {

// The outcome of opening the native library at start: exactly one of the
// bridge and the message is present.
struct NativeLoad {
    std::shared_ptr<FfiNativeBridge> bridge;
    std::optional<std::string> message; // why the application cannot start

    // Never throws. `timers` must outlive the bridge.
    static NativeLoad attempt(TimerScheduler &timers);
    static NativeLoad attempt(const std::vector<std::string> &candidates, TimerScheduler &timers);
};

} // namespace quorlan
