/*
 * Drives an UpdateController over a scripted native updater and checks its phase, texts, progress,
 * log and number of native calls. A test first plans what the bridge will answer, then starts a
 * check through observe, then advances fake time, because the planned answers arrive when their
 * delays have run out. The table test builds a new clock, bridge, log and controller for each way
 * a check can end. The tests after it share the fixture's controller and follow sequences:
 * repeated checks, retries, restarts and the automatic timer. The last test reads channel names
 * and needs no controller.
 */
#include "core/diagnostics/event_log.h"
#include "core/http/api_config.h"
#include "core/models/json_reader.h"
#include "core/native_bridge/native_bridge_exception.h"
#include "fake_time.h"
#include "fake_update_bridge.h"
#include "features/update/update_channel.h"
#include "features/update/update_controller.h"
#include "observe.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorlan {
namespace {

using namespace std::chrono_literals;
using test::FakeUpdateBridge;
using test::observe;

// Long enough for a check and a download of a few steps on fake time.
constexpr auto kSettle = 10s;

// Joins kind and message with one space, so an expected entry such as "update failed: no worker"
// pins both fields, and an empty list means that nothing was logged.
std::vector<std::string> messages(const EventLog &log) {
    std::vector<std::string> out;
    for (const LogEvent &event : log.recent())
        out.push_back(event.kind + " " + event.message);
    return out;
}

// Members are built in the order they are declared and destroyed in reverse. The clock comes first
// because the bridge, the log and the controller are built on it, and it must outlive them.
class UpdateControllerTest : public ::testing::Test {
protected:
    UpdateControllerTest() {
        // Records the phase at each changed signal, not at each new phase, so a progress report
        // during a download adds the same phase again.
        QObject::connect(&controller, &UpdateController::changed,
                         [this] { phases.push_back(controller.phase()); });
    }

    test::FakeTime time;
    FakeUpdateBridge bridge{time};
    EventLog log{time};
    ApiConfig config = ApiConfig::fromSetting("https://api.example.test");
    // The controller gets a function that reads this member, so a test can switch the channel
    // between two checks without building a new controller.
    UpdateChannel channel = UpdateChannel::stable;
    UpdateController controller{{[this] { return channel; }, config, log, bridge, time}};
    std::vector<UpdatePhase> phases;
};

// The fields up to downloadFailure plan the bridge. Those from phase on are what the controller
// must show after the clock has run past all delays.
struct PhaseRow {
    const char *name;
    UpdateInfo info;
    std::exception_ptr checkFailure;
    std::vector<int> progress;
    std::exception_ptr downloadFailure;
    UpdatePhase phase;
    std::optional<std::string> error;
    std::vector<std::string> log;
    std::string status;
    // The percentage left standing at the end. A download that fails after reporting 30 keeps 30,
    // and a check that finds nothing stays at 0.
    int finalProgress;
    // Expected for native code -7, which ends in idle with no error text and no log entry, whether
    // it comes from the check or from the download.
    bool unsupported;
    // The failure reaches the caller of the check as well.
    bool passedOn;
};

// The bridge stores failures as exception pointers and rethrows them inside its own calls, so the
// exception is built here without being thrown. A nullopt message plans a native error without a
// text, for which the controller has to show its own wording.
std::exception_ptr nativeFailure(int code, const char *op, std::optional<std::string> message) {
    return std::make_exception_ptr(NativeBridgeException(code, op, std::move(message)));
}

// A NativeBridgeException ends in the controller's state and the caller's task completes normally.
// Other exceptions also set the failed phase, but are passed on to the caller, and their text goes
// to the log while the user sees kDownloadFailed. In the progress row, 120 is the last report and
// is held to 100.
TEST_F(UpdateControllerTest, EveryCheckEndsInASettledPhase) {
    const UpdateInfo found{true, "0.4.0", false, 1024};
    const PhaseRow rows[] = {
        {"no update",
         {false, std::nullopt, false, 0},
         nullptr,
         {},
         nullptr,
         UpdatePhase::upToDate,
         std::nullopt,
         {},
         "up to date",
         0,
         false,
         false},
        {"downloaded, progress held in 0..100",
         found,
         nullptr,
         {-5, 42, 120},
         nullptr,
         UpdatePhase::ready,
         std::nullopt,
         {},
         "ready 0.4.0",
         100,
         false,
         false},
        {"downloaded without a version",
         {true, std::nullopt, false, 10},
         nullptr,
         {100},
         nullptr,
         UpdatePhase::ready,
         std::nullopt,
         {},
         "ready",
         100,
         false,
         false},
        {"check refused with a text",
         {},
         nativeFailure(-6, "qn_update_check", "update: feed unreachable"),
         {},
         nullptr,
         UpdatePhase::failed,
         "update: feed unreachable",
         {"update failed: qn_update_check -6"},
         "failed",
         0,
         false,
         false},
        {"download refused without a text",
         found,
         nullptr,
         {30},
         nativeFailure(-6, "qn_update_download", std::nullopt),
         UpdatePhase::failed,
         UpdateController::kDownloadFailed,
         {"update failed: qn_update_download -6"},
         "failed",
         30,
         false,
         false},
        {"not installed by the installer",
         {},
         nativeFailure(-7, "qn_update_check", "no"),
         {},
         nullptr,
         UpdatePhase::idle,
         std::nullopt,
         {},
         "not checked",
         0,
         true,
         false},
        {"not installed, found while downloading",
         found,
         nullptr,
         {},
         nativeFailure(-7, "qn_update_download", std::nullopt),
         UpdatePhase::idle,
         std::nullopt,
         {},
         "not checked",
         0,
         true,
         false},
        {"binding fault in the check",
         {},
         std::make_exception_ptr(NativeBindingError("no worker")),
         {},
         nullptr,
         UpdatePhase::failed,
         UpdateController::kDownloadFailed,
         {"update failed: no worker"},
         "failed",
         0,
         false,
         true},
        {"unreadable download answer",
         found,
         nullptr,
         {12},
         std::make_exception_ptr(std::runtime_error("bad state")),
         UpdatePhase::failed,
         UpdateController::kDownloadFailed,
         {"update failed: bad state"},
         "failed",
         12,
         false,
         true},
    };
    for (const PhaseRow &row : rows) {
        SCOPED_TRACE(row.name);
        // A new set for each row, because a controller that is ready or unsupported ignores
        // further checks and would spoil the rows after it.
        test::FakeTime rowTime;
        FakeUpdateBridge rowBridge(rowTime);
        rowBridge.info = row.info;
        rowBridge.checkFailure = row.checkFailure;
        rowBridge.progress = row.progress;
        rowBridge.downloadFailure = row.downloadFailure;
        EventLog rowLog(rowTime);
        UpdateController update(
            {[] { return UpdateChannel::stable; }, config, rowLog, rowBridge, rowTime});

        // The check runs up to the bridge's first wait before this returns, so the checking phase
        // can be seen while the clock still stands.
        auto done = observe(update.checkForUpdates());
        EXPECT_EQ(update.phase(), UpdatePhase::checking);
        EXPECT_EQ(update.statusText(), "checking");
        // The longest row needs 2 s: 1 s for the check, three reports 250 ms apart and the closing
        // 250 ms.
        rowTime.advance(kSettle);

        // The outcome is read next and needs a settled task. A failure here leaves the whole test,
        // so the remaining rows do not run.
        ASSERT_TRUE(done->isSettled());
        EXPECT_EQ(done->outcome().failure() != nullptr, row.passedOn);
        EXPECT_EQ(update.phase(), row.phase) << toString(update.phase());
        EXPECT_EQ(update.error(), row.error);
        EXPECT_EQ(messages(rowLog), row.log);
        EXPECT_EQ(update.statusText(), row.status);
        EXPECT_EQ(update.progress(), row.finalProgress);
        EXPECT_EQ(update.unsupported(), row.unsupported);
    }
}

TEST_F(UpdateControllerTest, ASuccessfulUpdatePassesEveryPhaseInOrderAndReportsProgress) {
    bridge.info = {true, "0.4.0", false, 2048};
    bridge.progress = {10, 55};
    std::vector<int> seen;
    // Listens to the same signal as the fixture's phases, so both lists have one entry per signal
    // and can be read side by side.
    QObject::connect(&controller, &UpdateController::changed,
                     [&] { seen.push_back(controller.progress()); });
    auto done = observe(controller.checkForUpdates());
    // Stops at the moment the check answers. The first percentage is due 250 ms later, so the
    // download has begun with nothing reported.
    time.advance(FakeUpdateBridge::kCheckTime);
    EXPECT_EQ(controller.phase(), UpdatePhase::downloading);
    EXPECT_EQ(controller.version(), "0.4.0");
    // Two steps deliver 10 and 55. The bridge waits one more step after its last report, so the
    // download is still running here.
    time.advance(FakeUpdateBridge::kProgressStep * 2);
    EXPECT_EQ(controller.statusText(), "downloading 55%");
    time.advance(kSettle);
    ASSERT_TRUE(done->isSettled());
    // Five signals: the check, the start of the download, the reports of 10 and 55, and the end.
    EXPECT_EQ(phases, (std::vector{UpdatePhase::checking, UpdatePhase::downloading,
                                   UpdatePhase::downloading, UpdatePhase::downloading,
                                   UpdatePhase::ready}));
    // Finishing does not raise the progress to 100; the last reported 55 stays.
    EXPECT_EQ(seen, (std::vector{0, 0, 10, 55, 55}));
}

TEST_F(UpdateControllerTest, AsksForTheChannelOfTheMomentOnTheDownloadsFeed) {
    bridge.info = {false, std::nullopt, false, 0};
    // Set after the controller was built, so "beta" reaches the bridge only if the channel is
    // asked for when the check starts.
    channel = UpdateChannel::beta;
    auto first = observe(controller.checkForUpdates());
    time.advance(kSettle);
    EXPECT_EQ(bridge.lastChannel, "beta");
    EXPECT_EQ(bridge.lastFeed, "https://api.example.test/downloads/desktop/");
    channel = UpdateChannel::stable;
    // An up-to-date result does not block another check, which is why the count reaches 2.
    auto second = observe(controller.checkForUpdates());
    time.advance(kSettle);
    EXPECT_EQ(bridge.lastChannel, "stable");
    EXPECT_EQ(bridge.checks, 2);
}

TEST_F(UpdateControllerTest, TwoChecksInARowShareOneNativeCheck) {
    bridge.info = {false, std::nullopt, false, 0};
    auto first = observe(controller.checkForUpdates());
    auto second = observe(controller.checkForUpdates());
    // One millisecond short of the bridge's answer both callers must still be waiting; the last
    // millisecond settles both from the same native call.
    time.advance(FakeUpdateBridge::kCheckTime - 1ms);
    EXPECT_FALSE(first->isSettled());
    EXPECT_FALSE(second->isSettled());
    time.advance(1ms);
    EXPECT_TRUE(first->isSettled());
    EXPECT_TRUE(second->isSettled());
    EXPECT_EQ(bridge.checks, 1);
}

TEST_F(UpdateControllerTest, AReadyUpdateWaitsForTheRestartAndIgnoresFurtherChecks) {
    bridge.info = {true, "0.4.0", false, 1};
    auto first = observe(controller.checkForUpdates());
    time.advance(kSettle);
    ASSERT_EQ(controller.phase(), UpdatePhase::ready);
    // Settled without moving the clock, which shows that this call did not wait for the bridge.
    auto again = observe(controller.checkForUpdates());
    EXPECT_TRUE(again->isSettled());
    EXPECT_EQ(bridge.checks, 1);
    EXPECT_EQ(controller.phase(), UpdatePhase::ready);
}

TEST_F(UpdateControllerTest, AFailedCheckIsStartedOverByTheNext) {
    bridge.checkFailure = nativeFailure(-6, "qn_update_check", std::nullopt);
    auto failed = observe(controller.checkForUpdates());
    time.advance(kSettle);
    ASSERT_EQ(controller.phase(), UpdatePhase::failed);
    // The bridge throws its planned failure at each check until it is cleared.
    bridge.checkFailure = nullptr;
    bridge.info = {false, std::nullopt, false, 0};
    auto next = observe(controller.checkForUpdates());
    // The old error must be gone as soon as the new check starts, not when its result arrives.
    EXPECT_EQ(controller.phase(), UpdatePhase::checking);
    EXPECT_EQ(controller.error(), std::nullopt);
    time.advance(kSettle);
    EXPECT_EQ(controller.phase(), UpdatePhase::upToDate);
}

TEST_F(UpdateControllerTest, RestartAppliesOnlyWhenReadyAndAFailureCanBeDownloadedAgain) {
    controller.restartToUpdate();
    EXPECT_EQ(bridge.applies, 0) << "nothing downloaded yet";

    bridge.info = {true, "0.4.0", false, 1};
    auto first = observe(controller.checkForUpdates());
    time.advance(kSettle);
    // Applying is a plain call without a delay, so the failure shows right after restartToUpdate
    // and the clock need not move.
    bridge.applyFailure = nativeFailure(-10, "qn_update_apply", "locked down");
    controller.restartToUpdate();
    EXPECT_EQ(bridge.applies, 1);
    EXPECT_EQ(controller.phase(), UpdatePhase::failed);
    EXPECT_EQ(controller.error(), "locked down");
    EXPECT_TRUE(log.recent().empty()) << "a refused apply is not logged";

    // After a refused apply the way back to ready is a whole new check and download, hence two
    // downloads.
    auto again = observe(controller.checkForUpdates());
    time.advance(kSettle);
    EXPECT_EQ(bridge.downloads, 2);
    ASSERT_EQ(controller.phase(), UpdatePhase::ready);
    // Without a native text the controller falls back on the wording for a failed apply.
    bridge.applyFailure = nativeFailure(-6, "qn_update_apply", std::nullopt);
    controller.restartToUpdate();
    EXPECT_EQ(controller.error(), UpdateController::kApplyFailed);
}

TEST_F(UpdateControllerTest, AutoCheckRunsAtOnceThenEverySixHoursUntilStopped) {
    bridge.info = {false, std::nullopt, false, 0};
    controller.startAutoCheck();
    // A second start while the timer runs must not add a native check.
    controller.startAutoCheck();
    EXPECT_EQ(bridge.checks, 1);
    // The first check ends after 1 s, well within the interval, so the timer's check is a new
    // native call and does not join a running one.
    time.advance(UpdateController::kAutoCheckInterval);
    EXPECT_EQ(bridge.checks, 2);
    // Stopping leaves the check that the timer has just begun to finish; the two intervals that
    // follow must start no other.
    controller.stopAutoCheck();
    EXPECT_FALSE(controller.autoCheckRunning());
    time.advance(UpdateController::kAutoCheckInterval * 2);
    EXPECT_EQ(bridge.checks, 2);
    controller.startAutoCheck();
    EXPECT_EQ(bridge.checks, 3) << "a new home screen checks at once again";
    controller.stopAutoCheck();
    // Lets the third check finish before the fixture is torn down.
    time.advance(kSettle);
}

TEST_F(UpdateControllerTest, ACopyThatCannotUpdateTurnsTheFeatureOffForTheRun) {
    bridge.checkFailure = nativeFailure(-7, "qn_update_check", std::nullopt);
    controller.startAutoCheck();
    time.advance(kSettle);
    EXPECT_TRUE(controller.unsupported());
    EXPECT_FALSE(controller.autoCheckRunning());
    EXPECT_EQ(controller.statusText(), "not checked");
    // The timer has been stopped by the refusal itself. Neither a passed interval, a new start nor
    // a check by hand may reach the bridge again, so the count stays at 1.
    time.advance(UpdateController::kAutoCheckInterval);
    controller.startAutoCheck();
    auto byButton = observe(controller.checkForUpdates());
    EXPECT_TRUE(byButton->isSettled());
    EXPECT_EQ(bridge.checks, 1);
    EXPECT_TRUE(log.recent().empty());
}

TEST_F(UpdateControllerTest, TheRequiredUpdateIsKeptAndAnnounced) {
    int announced = 0;
    // A demand has its own signal, apart from changed, which carries phases and progress.
    QObject::connect(&controller, &UpdateController::requiredChanged, [&] { ++announced; });
    EXPECT_FALSE(controller.required().has_value());
    controller.setRequired(UpdateRequired("0.4.0", "0.5.0", "https://quorlan.app/get", "Too old"));
    ASSERT_TRUE(controller.required().has_value());
    EXPECT_EQ(controller.required()->minimumVersion(), "0.4.0");
    EXPECT_EQ(announced, 1);
}

// The match is exact and depends on case. Anything else, a missing value included, falls back to
// stable, so an unknown name does not put a user on beta.
TEST(UpdateChannelFromWire, OnlyBetaIsBeta) {
    EXPECT_EQ(updateChannelFromWire("beta"), UpdateChannel::beta);
    EXPECT_EQ(updateChannelFromWire("stable"), UpdateChannel::stable);
    EXPECT_EQ(updateChannelFromWire("Beta"), UpdateChannel::stable);
    EXPECT_EQ(updateChannelFromWire(std::nullopt), UpdateChannel::stable);
}

} // namespace
} // namespace quorlan
