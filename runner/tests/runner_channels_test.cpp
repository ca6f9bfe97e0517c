/*
 * Drives the runner's three channels from the application's side and checks the replies, the
 * messages pushed to the application and the requests that reach the window. Traffic runs both
 * ways over one link: call() sends a request and waits for its answer, while messages from the
 * runner land in received through the handlers set by the fixture. The first takePending call is
 * the turning point for launches, since links queue up and activations vanish before it, and both
 * are sent at once after it. The window is a fake with answers a test can change, and the clock is
 * fixed so that payloads can be compared exactly.
 */
#include "launch_queue.h"
#include "runner_channels.h"
#include "runner_window.h"

#include <event_loop.h>
#include <gtest/gtest.h>
#include <optional>
#include <qn/toolkit/method_channel.h>
#include <vector>

namespace quorlan::runner {
namespace {

using qn::EncodableList;
using qn::EncodableMap;
using qn::EncodableValue;
using qn::MethodResponse;
using qn::test::drainEvents;
using qn::test::drainUntil;

// The window at the process edge: records what the channels asked of it.
class FakeWindow : public RunnerWindow {
public:
    void focusWindow() override { ++focusCount; }
    bool enterFullscreen() override {
        ++enterCount;
        return enterAnswer;
    }
    bool exitFullscreen() override {
        ++exitCount;
        return exitAnswer;
    }
    // The placement is recorded even when the answer is a refusal, so a test can tell a request
    // the window turned down from one that never reached it.
    bool restorePlacement(const NormalPlacement &placement) override {
        restored.push_back(placement);
        return restoreAnswer;
    }

    int focusCount = 0;
    int enterCount = 0;
    int exitCount = 0;
    // What the window answers; a test clears one to play a window that refuses.
    bool enterAnswer = true;
    bool exitAnswer = true;
    bool restoreAnswer = true;
    std::vector<NormalPlacement> restored;
};

// The program's channels on the host end of a real messenger link; the test
// plays the application on the other end.
class RunnerChannelsTest : public ::testing::Test {
protected:
    // The handlers are set in the constructor body, when the members are all built, so received
    // exists although it is declared last. Each handler keeps the address of its channel, which
    // stays valid for the life of the fixture, and answers success so that the sender's call is
    // completed.
    RunnerChannelsTest() {
        for (auto *channel : {&launch, &power, &windowChannel}) {
            channel->setMethodCallHandler(
                [this, channel](qn::MethodCall call, std::unique_ptr<qn::MethodResult> result) {
                    received.push_back({channel->name(), std::move(call)});
                    result->success();
                });
        }
    }

    // Makes the asynchronous call look synchronous by turning the loop until the reply callback
    // has filled response. If no reply comes, the failure is recorded under the method's name and
    // notImplemented is returned, so the caller's comparison goes ahead instead of reading an
    // empty optional.
    MethodResponse call(qn::MethodChannel &channel, const std::string &method,
                        const EncodableValue &arguments = {}) {
        std::optional<MethodResponse> response;
        channel.invokeMethod(method, arguments, [&](MethodResponse r) { response = std::move(r); });
        EXPECT_TRUE(drainUntil([&] { return response.has_value(); })) << method;
        return response.value_or(MethodResponse::notImplemented());
    }

    struct Received {
        std::string channel;
        qn::MethodCall call;
    };

    // Declaration order matters: link, window and queue are built before channels receives them
    // and destroyed after it.
    qn::MessengerLink link;
    FakeWindow window;
    LaunchQueue queue;
    // The clock always gives the same stamp, which the power tests expect back number for number.
    RunnerChannels channels{link.host(), window, queue, [] {
                                return PowerStamp{1704067200123, 98765};
                            }};
    qn::MethodChannel launch{link.app(), "quorlan/launch"};
    qn::MethodChannel power{link.app(), "quorlan/power"};
    qn::MethodChannel windowChannel{link.app(), "quorlan/window"};
    std::vector<Received> received;
};

TEST_F(RunnerChannelsTest, QueuesTheLastEightLinksUntilTheApplicationTakesThem) {
    // Nine links for a queue that keeps eight: link/1, the oldest, is dropped and link/2 to link/9
    // remain in order.
    for (int i = 1; i <= 9; ++i)
        channels.deliverLaunchLink("quorlan:link/" + std::to_string(i));
    drainEvents();
    EXPECT_TRUE(received.empty()) << "nothing is sent before the application is ready";

    EncodableList expected;
    for (int i = 2; i <= 9; ++i)
        expected.emplace_back("quorlan:link/" + std::to_string(i));
    EXPECT_EQ(call(launch, "takePending"), MethodResponse::success(expected));
    // The first call emptied the queue, so the second gets an empty list, not null or an error.
    // Its argument makes no difference.
    EXPECT_EQ(call(launch, "takePending", "ignored"), MethodResponse::success(EncodableList{}));

    // The application has now called takePending and counts as ready, so this link is sent
    // straight away as an open call instead of being queued.
    channels.deliverLaunchLink("quorlan:link/10");
    ASSERT_TRUE(drainUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].channel, "quorlan/launch");
    EXPECT_EQ(received[0].call.method, "open");
    EXPECT_EQ(received[0].call.arguments, EncodableValue(EncodableMap{{"url", "quorlan:link/10"}}));
}

TEST_F(RunnerChannelsTest, AHandOverBringsTheWindowForwardAndActivatesOnlyAReadyApplication) {
    const LaunchCopyData activation{.valid = true, .activation = true, .link = {}};
    channels.handOver(activation);
    channels.handOver({.valid = true, .activation = false, .link = "quorlan:early/1"});
    drainEvents();
    // Both hand-overs bring the window forward, whether or not the application is ready for their
    // content.
    EXPECT_EQ(window.focusCount, 2);
    EXPECT_TRUE(received.empty()) << "an activation before readiness leaves no trace";
    // Of the two early hand-overs only the link was kept. This call also makes the application
    // ready for the activation below.
    EXPECT_EQ(call(launch, "takePending"),
              MethodResponse::success(EncodableList{EncodableValue("quorlan:early/1")}));

    channels.handOver(activation);
    ASSERT_TRUE(drainUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].call.method, "activate");
    // An activation carries no link, so its arguments are null instead of a map with an empty url.
    EXPECT_TRUE(received[0].call.arguments.isNull());
    EXPECT_EQ(window.focusCount, 3);
}

TEST_F(RunnerChannelsTest, AnswersFocusWindowAndNothingElseOnTheLaunchChannel) {
    EXPECT_EQ(call(launch, "focusWindow", EncodableMap{{"x", 1}}), MethodResponse::success(true));
    EXPECT_EQ(window.focusCount, 1);
    // open and placementChanged are names the runner uses towards the application; sent in the
    // other direction they are unknown.
    EXPECT_EQ(call(launch, "open", EncodableMap{{"url", "quorlan:abc"}}),
              MethodResponse::notImplemented());
    EXPECT_EQ(call(windowChannel, "placementChanged"), MethodResponse::notImplemented());
    EXPECT_EQ(call(power, "suspending"), MethodResponse::notImplemented())
        << "the power channel takes no calls";
}

TEST_F(RunnerChannelsTest, SendsPowerEventsWithTheirStampAndOnlyTheDisplayItsSize) {
    channels.sendPowerEvent("suspending");
    // The size is an optional second argument. Without it, as in the call above, the width and
    // height keys are left out altogether, not sent as zero.
    channels.sendPowerEvent("displayChanged", QSize(2560, 1440));
    ASSERT_TRUE(drainUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[0].channel, "quorlan/power");
    EXPECT_EQ(received[0].call.method, "suspending");
    // The event name travels twice, as the method and again under the event key, so both have to
    // agree.
    EXPECT_EQ(received[0].call.arguments,
              EncodableValue(EncodableMap{{"event", "suspending"},
                                          {"wallClockMs", std::int64_t{1704067200123}},
                                          {"tickMs", std::int64_t{98765}}}));
    EXPECT_EQ(received[1].call.arguments,
              EncodableValue(EncodableMap{{"event", "displayChanged"},
                                          {"wallClockMs", std::int64_t{1704067200123}},
                                          {"tickMs", std::int64_t{98765}},
                                          {"width", std::int32_t{2560}},
                                          {"height", std::int32_t{1440}}}));
}

TEST_F(RunnerChannelsTest, FullScreenIsEnteredOnceAndLeftOnlyWhenEntered) {
    // Takes any value, not just a bool, so that the test can also send a number as the flag.
    const auto on = [](EncodableValue value) {
        return EncodableValue(EncodableMap{{"on", value}});
    };
    // Nothing to leave yet: the request is answered true without the window being asked.
    EXPECT_EQ(call(windowChannel, "setFullscreen", on(false)), MethodResponse::success(true));
    EXPECT_EQ(window.exitCount, 0);
    EXPECT_EQ(call(windowChannel, "setFullscreen", on(true)), MethodResponse::success(true));
    EXPECT_EQ(call(windowChannel, "setFullscreen", on(true)), MethodResponse::success(true));
    EXPECT_EQ(window.enterCount, 1) << "the state before full screen is saved once";
    // The number 1 is not the boolean true, so this is a request to leave, and exitCount goes from
    // 0 to 1.
    EXPECT_EQ(call(windowChannel, "setFullscreen", on(1)), MethodResponse::success(true))
        << "anything but true means off";
    EXPECT_EQ(window.exitCount, 1);

    window.enterAnswer = false; // no title bar: the native lockdown has the window
    EXPECT_EQ(call(windowChannel, "setFullscreen", on(true)), MethodResponse::success(false));
    // The refused enter did not count as being in full screen, and a call without arguments means
    // off. There is nothing to leave, so it is answered true and exitCount stays at 1.
    EXPECT_EQ(call(windowChannel, "setFullscreen"), MethodResponse::success(true));
    EXPECT_EQ(window.exitCount, 1);

    window.enterAnswer = true;
    window.exitAnswer = false;
    EXPECT_EQ(call(windowChannel, "setFullscreen", on(true)), MethodResponse::success(true));
    EXPECT_EQ(call(windowChannel, "setFullscreen", on(false)), MethodResponse::success(false));
    // The failed exit leaves the state at full screen, so this second request asks the window
    // again and is refused again. Had the state been cleared, it would be answered true without
    // asking, like the first call of this test.
    EXPECT_EQ(call(windowChannel, "setFullscreen", on(false)), MethodResponse::success(false))
        << "still full screen after a failed exit";
}

TEST_F(RunnerChannelsTest, RestoresAPlacementFromNumbersRoundedHalfAwayFromZero) {
    // The reply when the arguments have the wrong shape: not a map, a required key missing, or a
    // value that is not a number.
    const MethodResponse badArgs =
        MethodResponse::error({"bad_args", "expected {x, y, width, height, maximized}", {}});
    // Three outcomes are told apart. Arguments of the wrong shape give the bad_args error, numbers
    // that cannot make a rectangle give success(false), and the rest reach the window. Halves move
    // away from zero, so 10.5 becomes 11, -10.5 becomes -11 and 1000.5 becomes 1001, while 0.4
    // becomes 0. A missing maximized, or one that is not a bool, reads as false. An empty restored
    // means the window must not be asked at all.
    const struct {
        const char *name;
        EncodableValue arguments;
        MethodResponse expected;
        std::optional<NormalPlacement> restored;
    } cases[] = {
        {"doubles and ints",
         EncodableMap{{"x", 10.5}, {"y", 20}, {"width", 1200}, {"height", std::int64_t{700}}},
         MethodResponse::success(true), NormalPlacement{QRect(11, 20, 1200, 700), false}},
        {"negative half and maximised",
         EncodableMap{
             {"x", -10.5}, {"y", 0.4}, {"width", 1000.5}, {"height", 640.0}, {"maximized", true}},
         MethodResponse::success(true), NormalPlacement{QRect(-11, 0, 1001, 640), true}},
        {"maximized not a bool",
         EncodableMap{{"x", 0}, {"y", 0}, {"width", 1000}, {"height", 640}, {"maximized", 1}},
         MethodResponse::success(true), NormalPlacement{QRect(0, 0, 1000, 640), false}},
        {"width as a string", EncodableMap{{"x", 0}, {"y", 0}, {"width", "1000"}, {"height", 640}},
         badArgs, std::nullopt},
        {"height missing", EncodableMap{{"x", 0}, {"y", 0}, {"width", 1000}}, badArgs,
         std::nullopt},
        {"not a map", EncodableList{0, 0, 1000, 640}, badArgs, std::nullopt},
        {"beyond any coordinate",
         EncodableMap{{"x", 1e300}, {"y", 0}, {"width", 1000}, {"height", 640}},
         MethodResponse::success(false), std::nullopt},
        {"negative size", EncodableMap{{"x", 0}, {"y", 0}, {"width", -1000}, {"height", 640}},
         MethodResponse::success(false), std::nullopt},
    };
    for (const auto &[name, arguments, expected, restored] : cases) {
        SCOPED_TRACE(name);
        // The fake window adds to its list on every request, so each case starts from an empty one
        // and can expect exactly one entry.
        window.restored.clear();
        EXPECT_EQ(call(windowChannel, "restorePlacement", arguments), expected);
        if (restored) {
            // ASSERT instead of EXPECT, because the next line reads the first element.
            ASSERT_EQ(window.restored.size(), 1u);
            EXPECT_EQ(window.restored[0], *restored);
        } else {
            EXPECT_TRUE(window.restored.empty());
        }
    }
    // The window's own refusal comes back as success(false), the same reply as for numbers that
    // cannot make a rectangle, and not as an error.
    window.restoreAnswer = false;
    EXPECT_EQ(call(windowChannel, "restorePlacement",
                   EncodableMap{{"x", 0}, {"y", 0}, {"width", 1000}, {"height", 640}}),
              MethodResponse::success(false));
}

TEST_F(RunnerChannelsTest, ReportsPlacementChangesAsDoubles) {
    // The integers of the rectangle go out as doubles, -5 as -5.0, and maximized stays a bool. The
    // keys are those restorePlacement reads, so the application can hand a reported placement back
    // as it came.
    channels.sendPlacementChanged({QRect(-5, 30, 1280, 800), true});
    ASSERT_TRUE(drainUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].channel, "quorlan/window");
    EXPECT_EQ(received[0].call.method, "placementChanged");
    EXPECT_EQ(
        received[0].call.arguments,
        EncodableValue(EncodableMap{
            {"x", -5.0}, {"y", 30.0}, {"width", 1280.0}, {"height", 800.0}, {"maximized", true}}));
}

} // namespace
} // namespace quorlan::runner
