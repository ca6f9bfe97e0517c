/*
 * Tests WindowChannel in both directions over a messenger link, with a plain method channel as the
 * program's end. Requests for full screen and for restoring a placement go out to a scripted
 * handler, which records each call and gives the answer the test chose. Placement reports come in
 * from the program and are published as a signal when they are complete. Tests install the handler
 * before making a request, and turn the event loop until the reply has come.
 */
#include "channels/window_channel.h"

#include <event_loop.h>
#include <gtest/gtest.h>
#include <observe.h>
#include <optional>
#include <qn/toolkit/method_channel.h>
#include <stdexcept>
#include <vector>

namespace quorlan {
namespace {

using qn::EncodableMap;
using qn::EncodableValue;
using qn::MethodResponse;
using qn::test::drainUntil;

// The application's end on a real messenger link; the test plays the program.
class WindowChannelTest : public ::testing::Test {
protected:
    // Waits for the reply with the event loop turning, since the callback writes to a local by
    // reference. A missing reply fails the expectation and is returned as notImplemented, so a
    // caller that expects success fails as well.
    MethodResponse callFromProgram(const std::string &method, const EncodableValue &arguments) {
        std::optional<MethodResponse> response;
        program.invokeMethod(method, arguments, [&](MethodResponse r) { response = std::move(r); });
        EXPECT_TRUE(drainUntil([&] { return response.has_value(); })) << method;
        return response.value_or(MethodResponse::notImplemented());
    }

    // The program answers each call with `answer` and keeps what it heard.
    void programAnswers(std::function<void(qn::MethodResult &)> answer) {
        // The answer is captured by copy because the handler is called after this function has
        // returned. A later call replaces the handler but leaves the recorded calls as they are.
        program.setMethodCallHandler(
            [this, answer](qn::MethodCall call, std::unique_ptr<qn::MethodResult> result) {
                calls.push_back(call);
                answer(*result);
            });
    }

    // Both ends are made from the link, so it is declared before them and destroyed after them.
    qn::MessengerLink link;
    WindowChannel window{link.app()};
    qn::MethodChannel program{link.host(), WindowChannel::kChannel};
    std::vector<qn::MethodCall> calls;
};

// The result is the program's own answer, not the state asked for: leaving full screen with
// success gives true. An error or a missing implementation gives false, just like a refusal, so a
// caller cannot tell these apart by the result.
TEST_F(WindowChannelTest, FullScreenRequestsCarryTheFlagAndGiveTheProgramsAnswer) {
    const struct {
        const char *name;
        bool on;
        std::function<void(qn::MethodResult &)> answer;
        bool expected;
    } cases[] = {
        {"entered", true, [](qn::MethodResult &r) { r.success(true); }, true},
        {"refused", true, [](qn::MethodResult &r) { r.success(false); }, false},
        {"left", false, [](qn::MethodResult &r) { r.success(true); }, true},
        {"an error", true, [](qn::MethodResult &r) { r.error("broken", std::string("gone")); },
         false},
        {"not implemented", true, [](qn::MethodResult &r) { r.notImplemented(); }, false},
    };
    for (const auto &[name, on, answer, expected] : cases) {
        SCOPED_TRACE(name);
        // The recorded calls belong to the fixture and would add up over the rows, so they are
        // emptied before the size is checked against one.
        calls.clear();
        programAnswers(answer);
        EXPECT_EQ(qn::test::await(window.setFullscreen(on)), expected);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], (qn::MethodCall{"setFullscreen", EncodableMap{{"on", on}}}));
    }
    // With no handler at all the request still completes and gives false.
    program.setMethodCallHandler({});
    EXPECT_FALSE(qn::test::await(window.setFullscreen(true))) << "a program without the channel";
}

TEST_F(WindowChannelTest, AnAnswerThatIsNotABoolIsAFailure) {
    // The integer 1 is not taken as true. Such an answer throws, unlike the error reply, which
    // becomes false.
    programAnswers([](qn::MethodResult &r) { r.success(std::int32_t{1}); });
    auto result = test::observe(window.setFullscreen(true));
    ASSERT_TRUE(drainUntil([&] { return result->isSettled(); }));
    EXPECT_THROW(result->outcome().get(), std::runtime_error);
}

TEST_F(WindowChannelTest, RestoringThePlacementSendsEveryCoordinateAsANumber) {
    programAnswers([](qn::MethodResult &r) { r.success(true); });
    EXPECT_TRUE(qn::test::await(window.restorePlacement(
        {.x = 10.5, .y = 20, .width = 1200, .height = 700, .maximized = true})));
    ASSERT_EQ(calls.size(), 1u);
    // The whole values are expected as doubles too, for example 20 as 20.0, so the program can
    // read the four coordinates as one kind of number.
    EXPECT_EQ(calls[0], (qn::MethodCall{"restorePlacement", EncodableMap{{"x", 10.5},
                                                                         {"y", 20.0},
                                                                         {"width", 1200.0},
                                                                         {"height", 700.0},
                                                                         {"maximized", true}}}));
}

TEST_F(WindowChannelTest, PublishesThePlacementsTheProgramReports) {
    std::vector<WindowPlacement> heard;
    QObject::connect(&window, &WindowChannel::placementChanged,
                     [&](const WindowPlacement &p) { heard.push_back(p); });
    // Coordinates may come as doubles or as 32-bit or 64-bit integers, and x = 5 with y = 6 gives
    // the same placement as 5.0 and 6.0 would. The flag is optional: when it is absent, or is the
    // integer 1, the placement counts as not maximized. A missing height or a bare text publishes
    // nothing, yet the program still gets success.
    const struct {
        const char *name;
        EncodableValue arguments;
        std::optional<WindowPlacement> published;
    } cases[] = {
        {"doubles",
         EncodableMap{
             {"x", 1.0}, {"y", 2.0}, {"width", 800.0}, {"height", 600.0}, {"maximized", true}},
         WindowPlacement{.x = 1, .y = 2, .width = 800, .height = 600, .maximized = true}},
        {"whole numbers, no flag",
         EncodableMap{
             {"x", std::int32_t{5}}, {"y", std::int64_t{6}}, {"width", 100.0}, {"height", 90.0}},
         WindowPlacement{.x = 5, .y = 6, .width = 100, .height = 90}},
        {"a flag of another kind",
         EncodableMap{{"x", 0.0},
                      {"y", 0.0},
                      {"width", 1.0},
                      {"height", 1.0},
                      {"maximized", std::int32_t{1}}},
         WindowPlacement{.width = 1, .height = 1}},
        {"a coordinate missing", EncodableMap{{"x", 0.0}, {"y", 0.0}, {"width", 1.0}},
         std::nullopt},
        {"a text", EncodableValue("placement"), std::nullopt},
    };
    for (const auto &[name, arguments, published] : cases) {
        SCOPED_TRACE(name);
        heard.clear();
        EXPECT_EQ(callFromProgram("placementChanged", arguments), MethodResponse::success());
        // The size is asserted first because the next line reads element 0, which does not exist
        // if nothing was published.
        if (published) {
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_EQ(heard[0], *published);
        } else {
            EXPECT_TRUE(heard.empty());
        }
    }
    // This method goes from the application to the program. Sent the wrong way it is refused,
    // whereas a placement report that cannot be read is answered with success.
    EXPECT_EQ(callFromProgram("setFullscreen", EncodableMap{{"on", true}}),
              MethodResponse::notImplemented())
        << "the program's own methods are not the application's";
}

} // namespace
} // namespace quorlan
