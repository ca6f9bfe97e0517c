/*
 * Runs an EventChannel at each end of one link: the app end listens, and the host end answers and
 * pushes events through an EventSink. The fixture keeps the host's latest sink and writes what
 * both ends see into one log, so a test can compare the order of calls across the two. Messages
 * cross on the event loop, so a test waits for the sink before using it and drains the loop before
 * checking the log. Underneath, the app end makes the method calls "listen" and "cancel", which
 * one test sends by hand.
 */
#include <event_loop.h>
#include <gtest/gtest.h>
#include <qn/toolkit/event_channel.h>
#include <qn/toolkit/standard_method_codec.h>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::drainEvents;
using test::drainUntil;

constexpr const char *kChannel = "quorlan/events";

class EventChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.setStreamHandler(
            [this](const EncodableValue &arguments,
                   EventSink events) -> std::optional<MethodError> {
                log.push_back("listen " + arguments.toDebugString());
                // Stored before onListen runs, so a test holds the sink even when the listen is
                // refused.
                sink = events;
                // Read when the listen arrives, so a test can still set it after SetUp.
                if (onListen)
                    return onListen(events);
                return std::nullopt;
            },
            [this](const EncodableValue &arguments) -> std::optional<MethodError> {
                log.push_back("cancel " + arguments.toDebugString());
                return std::nullopt;
            });
    }

    // A subscription whose callbacks write to the log under the given tag.
    EventSubscription listen(const EncodableValue &arguments, const std::string &tag = "app") {
        return app.listen(
            arguments,
            [this, tag](EncodableValue event) {
                log.push_back(tag + " event " + event.toDebugString());
            },
            [this, tag](MethodError error) {
                log.push_back(tag + " error " + error.code + " " + error.message.value_or("-") +
                              " " + error.details.toDebugString());
            },
            [this, tag] { log.push_back(tag + " done"); });
    }

    using Log = std::vector<std::string>;

    // Declared before the two channels, which use its ends, so that it is built before them and
    // destroyed after them.
    MessengerLink link;
    EventChannel host{link.host(), kChannel};
    EventChannel app{link.app(), kChannel};
    std::optional<EventSink> sink;
    std::function<std::optional<MethodError>(EventSink &)> onListen;
    Log log;
};

TEST_F(EventChannelTest, DeliversEventsErrorsAndTheEndInOrder) {
    // Events sent while the host answers the listen come first.
    onListen = [](EventSink &events) {
        events.success(0);
        return std::nullopt;
    };
    auto subscription = listen("args");
    EXPECT_TRUE(log.empty()) << "listened inside listen()";
    ASSERT_TRUE(drainUntil([&] { return sink.has_value(); }));

    sink->success(std::int32_t{1});
    // The log shows this as 2L and the int32 as 1, so the number's kind survives the crossing.
    sink->success(std::int64_t{2});
    sink->error("glitch", "lost a frame", EncodableMap{{"frame", 3}});
    sink->success(EncodableList{"four"});
    sink->endOfStream();
    // Sent after the end of the stream, so it is dropped: the log has no event 5.
    sink->success(5);
    drainEvents();

    EXPECT_EQ(log, (Log{
                       R"(listen "args")",
                       "app event 0",
                       "app event 1",
                       "app event 2L",
                       R"(app error glitch lost a frame {"frame": 3})",
                       R"(app event ["four"])",
                       "app done",
                   }));
    EXPECT_FALSE(subscription.isActive());
    EXPECT_FALSE(sink->isOpen());
    subscription.cancel();
    drainEvents();
    EXPECT_EQ(log.back(), "app done") << "an ended stream was cancelled";
}

TEST_F(EventChannelTest, CancelStopsDeliveryAndTellsTheHost) {
    auto subscription = listen(7);
    ASSERT_TRUE(drainUntil([&] { return sink.has_value(); }));
    sink->success(1);
    drainEvents();
    sink->success(2); // on its way when the listener cancels
    subscription.cancel();
    EXPECT_FALSE(subscription.isActive());
    drainEvents();
    // The host has handled the cancel by now, so its sink is closed and this event goes nowhere.
    sink->success(3);
    drainEvents();

    EXPECT_EQ(log, (Log{"listen 7", "app event 1", "cancel 7"}));
    EXPECT_FALSE(sink->isOpen());
}

TEST_F(EventChannelTest, DestroyingTheSubscriptionCancels) {
    {
        // The inner scope destroys the subscription, which has the same effect as cancel(); the
        // test never calls that itself.
        auto subscription = listen(nullptr);
        ASSERT_TRUE(drainUntil([&] { return sink.has_value(); }));
    }
    drainEvents();
    EXPECT_EQ(log, (Log{"listen null", "cancel null"}));
}

TEST_F(EventChannelTest, RefusedListenReportsTheErrorAndEnds) {
    onListen = [](EventSink &events) {
        events.success("too early");
        return MethodError{"busy", "try later", 3};
    };
    auto subscription = listen("x");
    // The refusal ends the subscription on the app side, so isActive() turning false shows that
    // the error has arrived. The event sent before the refusal still comes first.
    ASSERT_TRUE(drainUntil([&] { return !subscription.isActive(); }));
    sink->success("after the refusal");
    drainEvents();
    // The stream never opened, so this sends the host nothing and no cancel line appears in the
    // log.
    subscription.cancel();
    drainEvents();

    EXPECT_EQ(log,
              (Log{R"(listen "x")", R"(app event "too early")", "app error busy try later 3"}));
    EXPECT_FALSE(sink->isOpen());
}

TEST_F(EventChannelTest, ListenWithoutAStreamHandlerIsAnError) {
    // Removes the handler set in SetUp, so the listen finds nobody to answer it.
    host.setStreamHandler({});
    auto subscription = listen(1);
    ASSERT_TRUE(drainUntil([&] { return !subscription.isActive(); }));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with(std::string("app error ") + kMissingPluginCode)) << log[0];
}

TEST_F(EventChannelTest, NewListenReplacesTheOpenStream) {
    auto first = listen("first", "first");
    ASSERT_TRUE(drainUntil([&] { return sink.has_value(); }));
    // A copy is needed because the second listen overwrites the fixture's sink.
    EventSink firstSink = *sink;
    auto second = listen("second", "second");
    // The first subscription ends inside the second listen() call, before the loop has turned and
    // the host has heard of it.
    EXPECT_FALSE(first.isActive());
    // The three lines are the first listen, its cancel and the second listen. The old stream is
    // cancelled before the new one opens, with null instead of its own arguments.
    ASSERT_TRUE(drainUntil([&] { return log.size() == 3; }));
    firstSink.success("stale");
    sink->success("fresh");
    first.cancel(); // must not cancel the second stream
    drainEvents();

    EXPECT_EQ(log, (Log{R"(listen "first")", "cancel null", R"(listen "second")",
                        R"(second event "fresh")"}));
    EXPECT_TRUE(second.isActive());
    EXPECT_TRUE(sink->isOpen());
}

TEST_F(EventChannelTest, MalformedEventIsReportedAsAnError) {
    auto subscription = listen(nullptr);
    ASSERT_TRUE(drainUntil([&] { return sink.has_value(); }));
    // Sent straight through the messenger, past the host's EventChannel, so the bytes reach the
    // listener without being encoded as an event. The bad message costs one error, and the stream
    // stays open.
    link.host().send(kChannel, {9, 9});
    drainEvents();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[1].starts_with(std::string("app error ") + kMalformedEventCode)) << log[1];
    EXPECT_TRUE(subscription.isActive());
}

// A "cancel" that finds no running stream (as when it crosses the host's end
// of the stream) is answered with an error and never reaches onCancel.
TEST_F(EventChannelTest, CancelWithoutARunningStreamIsAnError) {
    const struct {
        const char *name;
        std::function<std::optional<MethodError>(EventSink &)> onListen;
    } cases[] = {
        {"never listened", nullptr},
        {"listen refused",
         [](EventSink &) {
             return MethodError{"no", std::nullopt, {}};
         }},
        {"ended by the host",
         [](EventSink &events) {
             events.endOfStream();
             return std::nullopt;
         }},
    };
    // Makes the calls by hand, because an EventSubscription sends no cancel once its stream has
    // ended.
    MethodChannel raw(link.app(), kChannel);
    for (const auto &[name, listenHandler] : cases) {
        SCOPED_TRACE(name);
        log.clear();
        onListen = listenHandler;
        std::optional<MethodResponse> response;
        const auto remember = [&](MethodResponse r) { response = std::move(r); };
        // The first case has no handler and skips the listen. The other two wait for its answer,
        // so the cancel arrives when the stream is already refused or ended.
        if (listenHandler) {
            raw.invokeMethod("listen", {}, remember);
            ASSERT_TRUE(drainUntil([&] { return response.has_value(); }));
        }
        response.reset();
        raw.invokeMethod("cancel", {}, remember);
        ASSERT_TRUE(drainUntil([&] { return response.has_value(); }));
        ASSERT_TRUE(response->isError()) << *response;
        EXPECT_EQ(response->error()->code, kNoActiveStreamCode);
        // Listen lines may be present, so only lines that begin with "cancel" are ruled out.
        for (const auto &line : log)
            EXPECT_FALSE(line.starts_with("cancel")) << line;
    }
}

TEST_F(EventChannelTest, HostChannelGoneClosesItsStream) {
    auto hostChannel = std::make_unique<EventChannel>(link.host(), "quorlan/short");
    std::optional<EventSink> shortSink;
    hostChannel->setStreamHandler([&](const EncodableValue &, EventSink events) {
        shortSink = events;
        return std::optional<MethodError>();
    });
    int events = 0;
    // The app's channel is a temporary that is gone after this statement; the listen still reaches
    // the host, as the wait below shows.
    auto subscription =
        EventChannel(link.app(), "quorlan/short").listen({}, [&](EncodableValue) { ++events; });
    ASSERT_TRUE(drainUntil([&] { return shortSink.has_value(); }));
    // Destroying the host's channel closes the sink at once, without a turn of the loop, and later
    // events are dropped.
    hostChannel.reset();
    EXPECT_FALSE(shortSink->isOpen());
    shortSink->success(1);
    drainEvents();
    EXPECT_EQ(events, 0);
}

} // namespace
} // namespace qn
