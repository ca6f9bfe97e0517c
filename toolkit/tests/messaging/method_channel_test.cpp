/*
 * Sends calls from the app end of a link to a handler at the host end and compares what comes
 * back. A test sets a handler, invokes a method and then runs the event loop by hand, since
 * neither the call nor the answer is delivered until events are processed. Callbacks and handlers
 * write into local variables captured by reference, so those locals have to live until the loop
 * has been drained. The later tests run the same path through a coroutine, which turns an error or
 * a missing method into an exception.
 */
#include <event_loop.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <qn/toolkit/method_channel.h>
#include <qn/toolkit/method_invoke.h>
#include <qn/toolkit/standard_method_codec.h>
#include <stdexcept>

namespace qn {
namespace {

using test::drainEvents;
using test::drainUntil;

// Both ends have to use the same name, because a call reaches only the handler set under its own
// channel name.
constexpr const char *kChannel = "quorlan/test";

// The application calls, the host answers: the usual direction.
class MethodChannelTest : public ::testing::Test {
protected:
    // Turns the asynchronous call into a blocking one by running the event loop until the callback
    // has filled the response. If no answer comes, the result is nullopt and the test goes on.
    // EXPECT is needed here, since an ASSERT returns void and would not compile in a function with
    // a return value.
    std::optional<MethodResponse> call(const std::string &method,
                                       const EncodableValue &arguments = {}) {
        std::optional<MethodResponse> response;
        app.invokeMethod(method, arguments, [&](MethodResponse r) { response = std::move(r); });
        EXPECT_TRUE(drainUntil([&] { return response.has_value(); })) << "no answer to " << method;
        return response;
    }

    // Declared before the two channels, so it is built first and destroyed last. The channels are
    // made from its ends, and moving it below them would hand them an unconstructed link.
    MessengerLink link;
    MethodChannel host{link.host(), kChannel};
    MethodChannel app{link.app(), kChannel};
};

TEST_F(MethodChannelTest, SuccessReplyCarriesTheResult) {
    host.setMethodCallHandler([](MethodCall call, std::unique_ptr<MethodResult> result) {
        // Returns what arrived as the result, so a single comparison covers both the way out and
        // the way back.
        result->success(EncodableMap{{"method", call.method}, {"arguments", call.arguments}});
    });
    // The mixed integer widths matter: 1 has to come back as an int32 and 2 as an int64.
    const EncodableValue arguments = EncodableList{std::int32_t{1}, std::int64_t{2}, "three"};
    EXPECT_EQ(call("echo", arguments),
              MethodResponse::success(EncodableMap{{"method", "echo"}, {"arguments", arguments}}));
}

TEST_F(MethodChannelTest, ErrorReplyCarriesCodeMessageAndDetails) {
    // The second case leaves the message unset and the details null, and both have to arrive that
    // way rather than as an empty string or a missing value.
    const struct {
        MethodError error;
    } cases[] = {
        {{"denied", "not now", EncodableMap{{"retryAfter", std::int64_t{30}}}}},
        {{"bare", std::nullopt, EncodableValue()}},
    };
    for (const auto &[error] : cases) {
        // Setting a handler replaces the one from the previous round. Capturing the loop's error
        // by reference works because call() waits for the answer before the round ends.
        host.setMethodCallHandler([&](MethodCall, std::unique_ptr<MethodResult> result) {
            result->error(error.code, error.message, error.details);
        });
        EXPECT_EQ(call("m"), MethodResponse::error(error));
    }
}

TEST(MethodChannelLinkTest, AnswersNotImplementedWithoutAHandler) {
    // Answers success, so a handler that should be gone but still runs shows up as the wrong
    // response instead of passing unnoticed.
    const auto answering = [](MethodCall, std::unique_ptr<MethodResult> result) {
        result->success();
    };
    const struct {
        const char *name;
        std::function<void(MethodChannel &)> setUp;
    } cases[] = {
        {"never set", [](MethodChannel &) {}},
        {"removed",
         [&](MethodChannel &host) {
             host.setMethodCallHandler(answering);
             // An empty handler unregisters the previous one, which puts the channel back to the
             // state of the first case.
             host.setMethodCallHandler({});
         }},
        {"handler says so",
         [](MethodChannel &host) {
             host.setMethodCallHandler([](MethodCall, std::unique_ptr<MethodResult> result) {
                 result->notImplemented();
             });
         }},
    };
    for (const auto &[name, setUp] : cases) {
        SCOPED_TRACE(name);
        // A new link for each case, so no handler left by an earlier case can answer in this one.
        MessengerLink link;
        MethodChannel host(link.host(), kChannel);
        setUp(host);
        // A handler set by a channel that is gone no longer answers either.
        MethodChannel(link.host(), "quorlan/gone").setMethodCallHandler(answering);
        for (const char *channel : {kChannel, "quorlan/gone"}) {
            std::optional<MethodResponse> response;
            // The calling channel is a temporary that is gone at the end of this statement, before
            // the loop runs. The answer still has to reach the callback, so a pending call must
            // not depend on its channel.
            MethodChannel(link.app(), channel).invokeMethod("m", {}, [&](MethodResponse r) {
                response = std::move(r);
            });
            ASSERT_TRUE(drainUntil([&] { return response.has_value(); }));
            EXPECT_EQ(response, MethodResponse::notImplemented()) << channel;
        }
    }
}

TEST_F(MethodChannelTest, ThrowingHandlerAnswersAnError) {
    const struct {
        const char *name;
        std::function<void(MethodResult &)> handler;
        MethodResponse expected;
    } cases[] = {
        {"std exception", [](MethodResult &) { throw std::runtime_error("boom"); },
         MethodResponse::error({kHandlerExceptionCode, "boom", EncodableValue()})},
        {"anything else", [](MethodResult &) { throw 42; },
         MethodResponse::error({kHandlerExceptionCode, "unknown exception", EncodableValue()})},
        {"after answering",
         [](MethodResult &result) {
             // The first answer stands. The exception thrown after it must not turn the success
             // into an error or send a second reply.
             result.success("done");
             throw std::runtime_error("late");
         },
         MethodResponse::success("done")},
    };
    for (const auto &[name, handler, expected] : cases) {
        SCOPED_TRACE(name);
        // The wrapper keeps ownership and passes on only a reference, so the unanswered result is
        // destroyed while the exception unwinds. The caller must still get the exception's code
        // and text, not the no-reply error that a dropped result gives.
        host.setMethodCallHandler(
            [&](MethodCall, std::unique_ptr<MethodResult> result) { handler(*result); });
        EXPECT_EQ(call("m"), expected);
    }
}

TEST_F(MethodChannelTest, HandlerMayAnswerLaterExactlyOnce) {
    std::unique_ptr<MethodResult> pending;
    host.setMethodCallHandler(
        [&](MethodCall, std::unique_ptr<MethodResult> result) { pending = std::move(result); });
    int answers = 0;
    std::optional<MethodResponse> response;
    app.invokeMethod("slow", {}, [&](MethodResponse r) {
        ++answers;
        response = std::move(r);
    });
    ASSERT_TRUE(drainUntil([&] { return pending != nullptr; }));
    // The handler has already run at this point. Draining further shows that holding the result
    // open does not make the channel answer by itself.
    drainEvents();
    EXPECT_EQ(answers, 0);

    pending->success(7);
    EXPECT_EQ(answers, 0) << "answered inside success()";
    // A result takes one answer. This second one is ignored, so the count stays at 1 and the
    // response remains the success with 7.
    pending->error("second", "ignored");
    drainEvents();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(response, MethodResponse::success(7));
}

TEST_F(MethodChannelTest, ResultLetGoUnansweredAnswersNoReply) {
    // Lives outside the loop so the second handler can park its result here. In the first case it
    // stays null and the reset below does nothing.
    std::unique_ptr<MethodResult> kept;
    const struct {
        const char *name;
        std::function<void(std::unique_ptr<MethodResult>)> handler;
    } cases[] = {
        {"dropped by the handler", [](std::unique_ptr<MethodResult>) {}},
        {"dropped later", [&](std::unique_ptr<MethodResult> result) { kept = std::move(result); }},
    };
    for (const auto &[name, handler] : cases) {
        SCOPED_TRACE(name);
        host.setMethodCallHandler(
            [&](MethodCall, std::unique_ptr<MethodResult> result) { handler(std::move(result)); });
        std::optional<MethodResponse> response;
        app.invokeMethod("m", {}, [&](MethodResponse r) { response = std::move(r); });
        // The handler has to run before the reset. Otherwise nothing would be parked yet, and the
        // second case would end with the result still held and no answer.
        drainEvents();
        kept.reset();
        ASSERT_TRUE(drainUntil([&] { return response.has_value(); }));
        ASSERT_TRUE(response->isError()) << *response;
        EXPECT_EQ(response->error()->code, kNoReplyCode);
    }
}

TEST_F(MethodChannelTest, ArgumentsAndResultsArriveAsCopies) {
    EncodableValue arguments = EncodableMap{{"items", EncodableList{1, 2}}};
    // Copied before the original is changed, to serve as the expected value later.
    const EncodableValue sent = arguments;
    EncodableValue result = EncodableList{"a"};
    const EncodableValue answered = result;
    std::optional<EncodableValue> received;
    host.setMethodCallHandler([&](MethodCall call, std::unique_ptr<MethodResult> reply) {
        received = call.arguments;
        reply->success(result);
        // Changes the list in place after success() has returned but before the loop delivers the
        // answer. The caller must still see the one-element list, which fails if the reply only
        // refers to the handler's value.
        result.getIf<EncodableList>()->push_back("changed after answering");
    });
    std::optional<MethodResponse> response;
    app.invokeMethod("m", arguments, [&](MethodResponse r) { response = std::move(r); });
    // The handler has not run yet, so this would empty what it receives if the call kept a
    // reference to the caller's arguments.
    arguments.getIf<EncodableMap>()->clear();

    ASSERT_TRUE(drainUntil([&] { return response.has_value(); }));
    EXPECT_EQ(received, sent);
    EXPECT_EQ(response, MethodResponse::success(answered));
}

TEST_F(MethodChannelTest, UndecodableBytesAnswerErrors) {
    // A call that is not a method call.
    std::optional<ByteBuffer> reply;
    host.setMethodCallHandler([](MethodCall, std::unique_ptr<MethodResult>) {
        FAIL() << "a malformed call reached the handler";
    });
    // 3 announces an int32, which needs four bytes, but only one follows. No method name can be
    // read, so the channel itself answers with an error envelope.
    link.app().send(kChannel, {3, 1}, [&](ByteBuffer bytes) { reply = std::move(bytes); });
    ASSERT_TRUE(drainUntil([&] { return reply.has_value(); }));
    const auto envelope = StandardMethodCodec::decodeEnvelope(*reply);
    ASSERT_TRUE(envelope.ok());
    ASSERT_TRUE(envelope.value().isError());
    EXPECT_EQ(envelope.value().error()->code, kMalformedCallCode);

    // A reply that is no envelope, sent twice by a raw handler.
    link.host().setMessageHandler(kChannel, [](ByteBuffer, BinaryReply answer) {
        // An envelope starts with 0 for success or 1 for an error, so 7 cannot be decoded. The
        // second answer, {0, 0}, would be a valid success with null, and the response would show
        // it if it were not dropped.
        answer({7, 7});
        answer({0, 0});
    });
    int answers = 0;
    std::optional<MethodResponse> response;
    app.invokeMethod("m", {}, [&](MethodResponse r) {
        ++answers;
        response = std::move(r);
    });
    ASSERT_TRUE(drainUntil([&] { return response.has_value(); }));
    drainEvents();
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(response->isError());
    EXPECT_EQ(response->error()->code, kMalformedReplyCode);
}

TEST_F(MethodChannelTest, NothingIsDeliveredInsideTheCall) {
    bool handled = false;
    bool answered = false;
    bool answeredInsideSuccess = false;
    host.setMethodCallHandler([&](MethodCall, std::unique_ptr<MethodResult> result) {
        handled = true;
        result->success();
        // Copies the flag right after success() returns. It would be true here if the caller's
        // callback had run inside that call.
        answeredInsideSuccess = answered;
    });
    app.invokeMethod("m", {}, [&](MethodResponse) { answered = true; });
    EXPECT_FALSE(handled);
    ASSERT_TRUE(drainUntil([&] { return answered; }));
    EXPECT_FALSE(answeredInsideSuccess);
}

TEST(MethodChannelLinkTest, DestroyingTheLinkDropsPendingCalls) {
    // Held by pointers, so the test decides when the link and the host channel go away.
    auto link = std::make_unique<MessengerLink>();
    auto host = std::make_unique<MethodChannel>(link->host(), kChannel);
    std::unique_ptr<MethodResult> kept;
    host->setMethodCallHandler(
        [&](MethodCall, std::unique_ptr<MethodResult> result) { kept = std::move(result); });
    int answers = 0;
    {
        MethodChannel app(link->app(), kChannel);
        app.invokeMethod("kept", {}, [&](MethodResponse) { ++answers; });
        ASSERT_TRUE(drainUntil([&] { return kept != nullptr; }));
        // The loop does not run again before the link is destroyed, so this call is still queued
        // while the first is already held by the handler. The two cover both stages at which a
        // call can be pending.
        app.invokeMethod("in flight", {}, [&](MethodResponse) { ++answers; });
    }
    // The channel goes before the link, because it was built from one of the link's ends.
    host.reset();
    link.reset();
    drainEvents();
    kept->success(); // answering into a gone link is harmless
    kept.reset();
    drainEvents();
    EXPECT_EQ(answers, 0);
}

// The coroutine form.
struct Outcome {
    // Set last, so once it is true the other fields no longer change. At most one of them then
    // holds a value, and which one tells how the call ended.
    bool done = false;
    std::optional<EncodableValue> value;
    std::optional<MethodError> platformError;
    std::optional<std::string> missingMethod;
};

// The method and arguments are taken by value because the coroutine is still suspended after the
// caller's temporaries are gone. The outcome is a reference and has to outlive the task.
QCoro::Task<void> invokeInto(MethodChannel &channel, std::string method, EncodableValue arguments,
                             Outcome &outcome) {
    try {
        outcome.value = co_await invoke(channel, std::move(method), std::move(arguments));
    } catch (const PlatformException &exception) {
        outcome.platformError = exception.error();
    } catch (const MissingPluginException &exception) {
        outcome.missingMethod = exception.method() + "@" + exception.channel();
    }
    outcome.done = true;
}

TEST_F(MethodChannelTest, CoroutineInvokeReturnsOrThrows) {
    host.setMethodCallHandler([](MethodCall call, std::unique_ptr<MethodResult> result) {
        if (call.method == "add") {
            const auto &list = *call.arguments.getIf<EncodableList>();
            result->success(*list[0].getIf<std::int32_t>() + *list[1].getIf<std::int32_t>());
        } else if (call.method == "fail") {
            result->error("bad_input", "no", call.arguments);
        } else {
            result->notImplemented();
        }
    });

    Outcome sum;
    auto sumTask = invokeInto(app, "add", EncodableList{2, 3}, sum);
    Outcome failure;
    auto failureTask = invokeInto(app, "fail", "why", failure);
    Outcome missing;
    auto missingTask = invokeInto(app, "nope", {}, missing);
    // All three calls are started before the loop runs, so none can be done yet, and the answers
    // must each find their own coroutine.
    EXPECT_FALSE(sum.done || failure.done || missing.done);
    ASSERT_TRUE(drainUntil([&] { return sum.done && failure.done && missing.done; }));

    EXPECT_EQ(sum.value, EncodableValue(5));
    EXPECT_EQ(failure.platformError, (MethodError{"bad_input", "no", "why"}));
    EXPECT_EQ(missing.missingMethod, std::string("nope@") + kChannel);
}

TEST_F(MethodChannelTest, CoroutineInvokeOutlivesItsChannel) {
    host.setMethodCallHandler(
        [](MethodCall, std::unique_ptr<MethodResult> result) { result->success("late"); });
    Outcome outcome;
    auto channel = std::make_unique<MethodChannel>(link.app(), kChannel);
    auto task = invokeInto(*channel, "m", {}, outcome);
    // The coroutine is suspended and the handler has not run yet. The call must complete without
    // touching the destroyed channel.
    channel.reset();
    ASSERT_TRUE(drainUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, EncodableValue("late"));
}

} // namespace
} // namespace qn
