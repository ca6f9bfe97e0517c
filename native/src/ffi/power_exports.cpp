// Battery state and the away test.
#include "ffi/frame.h"
#include "platform/linux/x11_window_system.h"
#include "power/away_detector.h"
#include "power/battery.h"
#include "quorlan_native.h"

#include <unistd.h>

namespace frame = quorlan::native::frame;
using quorlan::native::AwayDetector;
using quorlan::native::BatteryStatus;
using quorlan::native::X11WindowSystem;

extern "C" {

// The battery is read afresh on each call, and the caller frees the JSON with qn_free.
int32_t qn_battery_json(char **out_json) {
    frame::clearSlots(out_json);
    return frame::guard("qn_battery_json", [&] {
        frame::requireSlot(out_json, "out_json");
        frame::writeText(out_json, BatteryStatus::toJson(BatteryStatus::read("/sys")));
    });
}

// The window system and the detector live for this call only. A 0 means either not away or a
// failure, and the last error is set only for the failure.
int32_t qn_away_now(void) {
    return frame::guardTruth("qn_away_now", [] {
        X11WindowSystem windows;
        return AwayDetector(windows, ::getpid()).awayNow();
    });
}

} // extern "C"
