/*
 * Runs a real UpdateController over a fake bridge and a fake clock so that a test can put it in a
 * chosen phase. The phase methods set up the bridge's answer where one is needed, start a check,
 * and advance the clock just far enough to stop there.
 */
#pragma once

#include "core/async/detached.h"
#include "core/diagnostics/event_log.h"
#include "core/http/api_config.h"
#include "core/native_bridge/native_bridge_exception.h"
#include "fake_update_bridge.h"
#include "features/update/update_controller.h"

#include <optional>
#include <string>

namespace quorlan::test {

// The update controller over the fake updater, moved to a phase by a check.
struct Updater {
    explicit Updater(FakeTime &time)
        : time(time) {}

    // Starts the check without waiting for it; the caller decides how much time then passes.
    void check() { startDetached(update.checkForUpdates(), {}); }
    void toChecking() { check(); }
    void toDownloading(bool withVersion = true) {
        bridge.info = {true, withVersion ? std::optional<std::string>("0.4.0") : std::nullopt};
        bridge.progress = {40};
        check();
        time.advance(FakeUpdateBridge::kCheckTime + FakeUpdateBridge::kProgressStep);
    }
    void toReady(bool withVersion = true) {
        toDownloading(withVersion);
        // One step past the single 40% report finishes the download.
        time.advance(FakeUpdateBridge::kProgressStep);
    }
    void toUpToDate() {
        bridge.info = {false, std::nullopt};
        check();
        time.advance(FakeUpdateBridge::kCheckTime);
    }
    void toFailed() {
        bridge.checkFailure = std::make_exception_ptr(
            NativeBridgeException(-6, "qn_update_check", std::string("feed unreachable")));
        check();
        time.advance(FakeUpdateBridge::kCheckTime);
    }

    // Declaration order matters: the later members are built from the earlier ones.
    FakeTime &time;
    FakeUpdateBridge bridge{time};
    EventLog log{time};
    ApiConfig config = ApiConfig::fromSetting("fixtures");
    UpdateController update{{[] { return UpdateChannel::stable; }, config, log, bridge, time}};
};

} // namespace quorlan::test
