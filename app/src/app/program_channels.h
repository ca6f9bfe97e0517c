#pragma once

#include "channels/launch_links.h"
#include "channels/power_events.h"
#include "channels/window_channel.h"

#include <QObject>

namespace qn {
class Engine;
}

namespace quorlan {

// The application's ends of the program's launch, power and window
// channels, made at entry and kept for the run. The links the program queued
// are taken once (takePendingLinks, after the first screen is in place),
// without waiting for them; the first take also tells the program the
// application is ready. In the toolkit's test mode every link and
// activation is written to standard output ("launch link: <link>",
// "activation"), so a test can follow a link from a second start to the
// application.
class ProgramChannels : public QObject {
    Q_OBJECT

public:
    // Lives as long as the engine's view, and so ends before its messenger.
    static ProgramChannels *start(qn::Engine &engine);

    // Once per run; later calls do nothing.
    void takePendingLinks();

    LaunchLinks &launchLinks() { return launchLinks_; }
    PowerEvents &powerEvents() { return powerEvents_; }
    WindowChannel &window() { return window_; }

private:
    explicit ProgramChannels(qn::Engine &engine);

    LaunchLinks launchLinks_;
    PowerEvents powerEvents_;
    WindowChannel window_;
    bool pendingTaken_ = false;
};

} // namespace quorlan
