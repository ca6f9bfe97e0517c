#pragma once

#include "launch_link.h"
#include "window_placement.h"

#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qn/toolkit/binary_messenger.h>
#include <qn/toolkit/method_call.h>
#include <qn/toolkit/method_channel.h>
#include <string>

namespace quorlan::runner {

class LaunchQueue;
class RunnerWindow;

// The instant a power event is sent: wall clock in ms since 1970 UTC and
// ms since the system started (time asleep included).
struct PowerStamp {
    std::int64_t wallClockMs = 0;
    std::int64_t tickMs = 0;
};
using PowerStampSource = std::function<PowerStamp()>;
PowerStamp systemPowerStamp();

// The program's three channels to the application, on the host end of the
// engine's messenger:
// - "quorlan/launch": "takePending" (the queued links; marks the
//   application ready) and "focusWindow"; toward the application "open"
//   {"url"} and "activate".
// - "quorlan/power": toward the application only, one call per event.
// - "quorlan/window": "setFullscreen" {"on"} and "restorePlacement"
//   {"x", "y", "width", "height", "maximized"}; toward the application
//   "placementChanged".
// Calls toward the application await no answer.
class RunnerChannels {
public:
    RunnerChannels(qn::BinaryMessenger &messenger, RunnerWindow &window, LaunchQueue &queue,
                   PowerStampSource stamp = systemPowerStamp);
    // Closes the launch, power and window channels in that order.
    ~RunnerChannels();
    RunnerChannels(const RunnerChannels &) = delete;
    RunnerChannels &operator=(const RunnerChannels &) = delete;

    // A link sent now when the application is ready, else queued.
    void deliverLaunchLink(std::string link);
    // What a second start handed over: a link is delivered, an activation
    // is passed on only once the application is ready; then the window
    // comes forward. Invalid hand-overs are refused before they get here.
    void handOver(const LaunchCopyData &data);
    // `displaySize` only for "displayChanged". Never queued.
    void sendPowerEvent(const std::string &name, std::optional<QSize> displaySize = std::nullopt);
    void sendPlacementChanged(const NormalPlacement &placement);

private:
    void handleLaunchCall(const qn::MethodCall &call, qn::MethodResult &result);
    void handleWindowCall(const qn::MethodCall &call, qn::MethodResult &result);

    RunnerWindow &window_;
    LaunchQueue &queue_;
    PowerStampSource stamp_;
    bool fullscreen_ = false;
    std::unique_ptr<qn::MethodChannel> launch_;
    std::unique_ptr<qn::MethodChannel> power_;
    std::unique_ptr<qn::MethodChannel> windowChannel_;
};

} // namespace quorlan::runner
