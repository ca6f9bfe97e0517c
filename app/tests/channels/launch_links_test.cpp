/*
 * Drives LaunchLinks over a messenger link with both ends in the test, where a plain method
 * channel acts as the far side. Calls from that side come out as the links and activations
 * signals; takePending goes the other way and returns the texts of the answer. Replies need the
 * event loop to turn, so the helpers drain or await before a test looks at results. Signals are
 * not stored, so a test connects its listeners before it sends.
 */
#include "channels/launch_links.h"

#include <event_loop.h>
#include <gtest/gtest.h>
#include <observe.h>
#include <optional>
#include <qn/toolkit/method_channel.h>
#include <stdexcept>

namespace quorlan {
namespace {

using qn::EncodableList;
using qn::EncodableMap;
using qn::EncodableValue;
using qn::MethodResponse;
using qn::test::drainEvents;
using qn::test::drainUntil;

// The application's end on a real messenger link; the test plays the program.
class LaunchLinksTest : public ::testing::Test {
protected:
    // The reply comes through a callback that writes to a local by reference, so this must not
    // return while a reply is still expected. If none comes, the expectation fails with the
    // method's name, and notImplemented is returned so that an empty optional is never read.
    MethodResponse callFromProgram(const std::string &method, const EncodableValue &arguments) {
        std::optional<MethodResponse> response;
        program.invokeMethod(method, arguments, [&](MethodResponse r) { response = std::move(r); });
        EXPECT_TRUE(drainUntil([&] { return response.has_value(); })) << method;
        return response.value_or(MethodResponse::notImplemented());
    }

    QStringList takePending() { return qn::test::await(launchLinks.takePending()); }

    // Members are built in this order and destroyed in reverse, so the link exists before the two
    // ends made from it and outlives them.
    qn::MessengerLink link;
    LaunchLinks launchLinks{link.app()};
    qn::MethodChannel program{link.host(), LaunchLinks::kChannel};
};

TEST_F(LaunchLinksTest, PublishesLinksAndActivationsAndAnswersEveryCallWithSuccess) {
    QStringList heard;
    int activations = 0;
    QObject::connect(&launchLinks, &LaunchLinks::links, [&](const QString &l) { heard << l; });
    QObject::connect(&launchLinks, &LaunchLinks::activations, [&] { ++activations; });

    // "open" takes a bare text or a text under "url"; a map with another key, a number under "url"
    // or a bare number publishes nothing. "link" takes a bare text but not a list. "activate"
    // counts once whatever its arguments are, and the unknown "close" publishes nothing yet is
    // still answered with success.
    const struct {
        const char *method;
        EncodableValue arguments;
        QStringList published;
        int activations;
    } cases[] = {
        {"open", EncodableMap{{"url", "quorlan:a/1"}}, {"quorlan:a/1"}, 0},
        {"open", "quorlan:plain/2", {"quorlan:plain/2"}, 0},
        {"open", EncodableMap{{"link", "quorlan:a/1"}}, {}, 0},
        {"open", std::int32_t{7}, {}, 0},
        {"open", EncodableMap{{"url", 5}}, {}, 0},
        {"link", "quorlan:old/3", {"quorlan:old/3"}, 0},
        {"link", EncodableList{"quorlan:old/3"}, {}, 0},
        {"activate", EncodableValue(), {}, 1},
        {"activate", "anything", {}, 1},
        {"close", "quorlan:a/1", {}, 0},
    };
    for (const auto &[method, arguments, published, activationCount] : cases) {
        SCOPED_TRACE(std::string(method) + " " + arguments.toDebugString());
        heard.clear();
        activations = 0;
        EXPECT_EQ(callFromProgram(method, arguments), MethodResponse::success());
        EXPECT_EQ(heard, published);
        EXPECT_EQ(activations, activationCount);
    }
}

TEST_F(LaunchLinksTest, ReachesEveryCurrentSubscriberAndLosesWhatNobodyHears) {
    EXPECT_EQ(callFromProgram("open", EncodableMap{{"url", "quorlan:unheard/1"}}),
              MethodResponse::success());
    QStringList first, second;
    QObject::connect(&launchLinks, &LaunchLinks::links, [&](const QString &l) { first << l; });
    QObject::connect(&launchLinks, &LaunchLinks::links, [&](const QString &l) { second << l; });
    // Turning the loop again gives a link kept from before the connections a chance to arrive, so
    // the empty list below means it was really dropped.
    drainEvents();
    EXPECT_TRUE(first.isEmpty()) << "a link published to nobody is not kept";
    callFromProgram("open", EncodableMap{{"url", "quorlan:heard/2"}});
    EXPECT_EQ(first, QStringList{"quorlan:heard/2"});
    EXPECT_EQ(second, QStringList{"quorlan:heard/2"});
}

TEST_F(LaunchLinksTest, TakesThePendingTextsAndTurnsChannelFailuresIntoNone) {
    const struct {
        const char *name;
        std::function<void(qn::MethodResult &)> answer;
        QStringList expected;
    } cases[] = {
        {"texts and a number",
         [](qn::MethodResult &r) {
             // The number in the middle is left out and the two texts keep their order, so one odd
             // element does not spoil the whole answer.
             r.success(EncodableList{"quorlan:a/1", std::int32_t{3}, "quorlan:b/2"});
         },
         {"quorlan:a/1", "quorlan:b/2"}},
        {"empty list", [](qn::MethodResult &r) { r.success(EncodableList{}); }, {}},
        {"null", [](qn::MethodResult &r) { r.success(); }, {}},
        {"an error", [](qn::MethodResult &r) { r.error("broken", std::string("queue gone")); }, {}},
        {"not implemented", [](qn::MethodResult &r) { r.notImplemented(); }, {}},
    };
    for (const auto &[name, answer, expected] : cases) {
        SCOPED_TRACE(name);
        std::vector<qn::MethodCall> calls;
        // Setting a handler replaces that of the previous round. It refers to this round's calls
        // and answer, so it must not be called once the round is over.
        program.setMethodCallHandler(
            [&](qn::MethodCall call, std::unique_ptr<qn::MethodResult> result) {
                calls.push_back(call);
                answer(*result);
            });
        EXPECT_EQ(takePending(), expected);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], (qn::MethodCall{"takePending", EncodableValue()}));
    }
    // Removes the last round's handler, whose references ended with the loop, before takePending
    // is called again. A call that nobody handles gives an empty list.
    program.setMethodCallHandler({});
    EXPECT_EQ(takePending(), QStringList()) << "a program without the channel";
}

TEST_F(LaunchLinksTest, AnAnswerOfAnotherKindIsAFailure) {
    program.setMethodCallHandler([](qn::MethodCall, std::unique_ptr<qn::MethodResult> result) {
        result->success("quorlan:a/1");
    });
    // The task is observed so that its exception can be examined through the outcome. A text where
    // a list belongs throws, whereas the error and not-implemented replies above give an empty
    // list.
    auto result = test::observe(launchLinks.takePending());
    ASSERT_TRUE(drainUntil([&] { return result->isSettled(); }));
    EXPECT_THROW(result->outcome().get(), std::runtime_error);
}

} // namespace
} // namespace quorlan
