/*
 * Runs a WebviewController against FakeWebviewPlugin, with the two ends of one messenger link
 * between them. Calls travel from the controller to the fake, which records and answers them;
 * events travel back and come out as Qt signals. Replies and events need the event loop, so the
 * tests await a task or drain until a condition holds before they look at results. A view has to
 * be initialised before it takes calls, and a test that sends events also waits until the fake has
 * a listener, since it drops events without one.
 */
#include "fake_webview_plugin.h"
#include "webview_client/webview_controller.h"

#include <event_loop.h>
#include <functional>
#include <gtest/gtest.h>
#include <observe.h>
#include <qn/toolkit/platform_exception.h>
#include <stdexcept>

namespace quorlan::webview_client {
namespace {

using qn::EncodableList;
using qn::EncodableMap;
using qn::EncodableValue;
using qn::test::await;
using qn::test::drainEvents;
using qn::test::drainUntil;
using test::FakeWebviewPlugin;

// Gives each test a new link, fake and controller, so recorded calls and texture ids start afresh;
// the first view gets the fake's default id, 7.
class WebviewControllerTest : public ::testing::Test {
protected:
    void initialize() { await(controller.initialize()); }

    // Every signal of the controller, as one readable line each.
    void recordSignals() {
        auto *c = &controller;
        // Every connection below copies this small lambda, because the local itself is gone when
        // recordSignals returns. The text lines keep the order across different signals, which
        // separate counters would lose.
        auto add = [this](std::string line) { heard.push_back(std::move(line)); };
        QObject::connect(c, &WebviewController::urlChanged,
                         [add](const QString &v) { add("url " + v.toStdString()); });
        QObject::connect(c, &WebviewController::loadError,
                         [add](WebErrorStatus v) { add(toText(v)); });
        QObject::connect(c, &WebviewController::loadingStateChanged,
                         [add](LoadingState v) { add(toText(v)); });
        // Qt lets a slot take fewer arguments than its signal, so this line and the history one
        // record only that the signal came, not what it carried.
        QObject::connect(c, &WebviewController::downloadEvent, [add] { add("download"); });
        QObject::connect(c, &WebviewController::historyChanged, [add] { add("history"); });
        QObject::connect(c, &WebviewController::securityStateChanged,
                         [add](const QString &v) { add("security " + v.toStdString()); });
        QObject::connect(c, &WebviewController::titleChanged,
                         [add](const QString &v) { add("title " + v.toStdString()); });
        QObject::connect(c, &WebviewController::cursorChanged,
                         [add](WebviewCursor v) { add("cursor " + std::string(cursorName(v))); });
        QObject::connect(c, &WebviewController::webMessageText,
                         [add](const QString &v) { add("text " + v.toStdString()); });
        QObject::connect(c, &WebviewController::webMessage,
                         [add](const Json &v) { add("json " + v.dump()); });
        QObject::connect(c, &WebviewController::webMessageError,
                         [add](const QString &v) { add("json error " + v.toStdString()); });
        QObject::connect(c, &WebviewController::processFailed,
                         [add](const WebviewProcessFailure &v) { add(v.toText()); });
        QObject::connect(c, &WebviewController::blocked,
                         [add](const WebviewBlockedEvent &v) { add(v.toText()); });
        QObject::connect(c, &WebviewController::containsFullScreenElementChanged,
                         [add](bool v) { add(v ? "full screen" : "not full screen"); });
        QObject::connect(c, &WebviewController::nativeFocus,
                         [add](bool v) { add(v ? "focus" : "no focus"); });
    }

    // The order matters: the fake and the controller are built on the two ends of the link, so it
    // must be constructed before them and destroyed after them.
    qn::MessengerLink link;
    FakeWebviewPlugin plugin{link.host()};
    WebviewController controller{link.app()};
    std::vector<std::string> heard;
};

TEST_F(WebviewControllerTest, InitializeBindsTheViewNamedByItsTexture) {
    EXPECT_FALSE(controller.isInitialized());
    initialize();
    EXPECT_TRUE(controller.isInitialized());
    EXPECT_EQ(controller.textureId(), 7);
    // The event subscription is a message of its own and may still be under way when initialize
    // has finished, hence the wait.
    EXPECT_TRUE(drainUntil([&] { return plugin.isListening(); }));
    ASSERT_EQ(plugin.pluginCalls.size(), 1u);
    EXPECT_EQ(plugin.pluginCalls[0].method, "initialize");
}

TEST_F(WebviewControllerTest, EachViewCallIsOneChannelCallWithItsArgumentEncoded) {
    using Call = std::function<QCoro::Task<>(WebviewController &)>;
    // Each row pairs a call with the method name and the encoded argument the plug-in must
    // receive. An empty host list is still sent, as an empty list, and moveFocus sends null. For
    // setSize the scale goes between size and position: (800, 600.5), (10, 20), 1.25 becomes 800,
    // 600.5, 1.25, 10, 20.
    const struct {
        const char *name;
        Call call;
        const char *method;
        EncodableValue argument;
    } cases[] = {
        {"loadUrl", [](auto &c) { return c.loadUrl("quorlan-island://island.quorlan/a.html"); },
         "loadUrl", "quorlan-island://island.quorlan/a.html"},
        {"hosts",
         [](auto &c) {
             return c.setAllowedResourceHosts({"a.example", "*.b.example"});
         },
         "setAllowedResourceHosts", EncodableList{"a.example", "*.b.example"}},
        {"no hosts", [](auto &c) { return c.setAllowedResourceHosts({}); },
         "setAllowedResourceHosts", EncodableList{}},
        {"post", [](auto &c) { return c.postWebMessage(R"({"type":"x"})"); }, "postWebMessage",
         R"({"type":"x"})"},
        {"hide", [](auto &c) { return c.setVisible(false); }, "setVisible", false},
        {"focus", [](auto &c) { return c.moveFocus(); }, "moveFocus", EncodableValue()},
        {"size", [](auto &c) { return c.setSize(QSizeF(800, 600.5), QPointF(10, 20), 1.25); },
         "setSize", EncodableList{800.0, 600.5, 1.25, 10.0, 20.0}},
        {"cursor", [](auto &c) { return c.setCursorPos(QPointF(3, 4.5)); }, "setCursorPos",
         EncodableList{3.0, 4.5}},
        {"right down", [](auto &c) { return c.setPointerButton(PointerButton::secondary, true); },
         "setPointerButton", EncodableMap{{"button", 2}, {"isDown", true}}},
        {"none up", [](auto &c) { return c.setPointerButton(PointerButton::none, false); },
         "setPointerButton", EncodableMap{{"button", 0}, {"isDown", false}}},
        {"scroll", [](auto &c) { return c.setScrollDelta(-1.5, 120); }, "setScrollDelta",
         EncodableList{-1.5, 120.0}},
        {"touch",
         [](auto &c) {
             // The order changes on the way: the second argument, 3, goes first, then `up` as the
             // number 4, then the position 1, 2, and last the remaining two values as doubles, 4.0
             // and 0.5.
             return c.setPointerUpdate(WebviewPointerEventKind::up, 3, QPointF(1, 2), 4, 0.5);
         },
         "setPointerUpdate", EncodableList{3, 4, 1.0, 2.0, 4.0, 0.5}},
    };
    initialize();
    for (const auto &[name, call, method, argument] : cases) {
        SCOPED_TRACE(name);
        // Cleared for each row, so that the count of one below belongs to this call alone.
        plugin.viewCalls.clear();
        // The fake records a call before it answers it, so the record is complete once the task
        // has finished.
        await(call(controller));
        ASSERT_EQ(plugin.viewCalls.size(), 1u);
        EXPECT_EQ(plugin.viewCalls[0].method, method);
        EXPECT_EQ(plugin.viewCalls[0].arguments, argument);
    }
}

TEST_F(WebviewControllerTest, ViewCallsThrowBeforeInitializeAndDoNothingAfterDispose) {
    // A try block instead of EXPECT_THROW, because the message is checked too. FAIL returns from
    // the test, so a missing exception cannot pass unnoticed.
    try {
        await(controller.loadUrl("x"));
        FAIL() << "no error before initialize";
    } catch (const std::logic_error &error) {
        EXPECT_STREQ(error.what(), WebviewController::kNotInitialized);
    }
    initialize();
    await(controller.dispose());
    // Removes whatever was recorded up to the disposal, so that only the calls after it are
    // counted.
    plugin.viewCalls.clear();
    await(controller.loadUrl("x"));
    await(controller.setVisible(true));
    // A call with a result has to return something after disposal, and gives the same empty
    // optional as a preview without bytes.
    EXPECT_EQ(await(controller.capturePreview()), std::nullopt);
    // Gives a call that was wrongly sent the time to reach the fake before the list is found
    // empty.
    drainEvents();
    EXPECT_TRUE(plugin.viewCalls.empty());
    try {
        // Unlike the view calls, initialize does not turn into a no-op after disposal: it throws,
        // since the caller would otherwise wait for a view that never comes.
        await(controller.initialize());
        FAIL() << "initialize after dispose";
    } catch (const std::logic_error &error) {
        EXPECT_STREQ(error.what(), WebviewController::kInitializeAfterDispose);
    }
}

TEST_F(WebviewControllerTest, PluginErrorsReachTheCallerAndPreviewBytesComeBack) {
    initialize();
    // The bytes that open a PNG file. The first one is above 127, so the comparison also shows
    // that they are passed on as raw bytes and not as text.
    plugin.viewAnswer = std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'};
    EXPECT_EQ(await(controller.capturePreview()), QByteArray("\x89PNG"));
    // A null answer is a valid reply without a picture, so it becomes an empty optional instead of
    // an exception.
    plugin.viewAnswer = EncodableValue();
    EXPECT_EQ(await(controller.capturePreview()), std::nullopt);

    // The fake looks at viewError before viewAnswer, so from here on every view call fails.
    plugin.viewError = qn::MethodError{"invalidArguments", "bad url", {}};
    try {
        await(controller.loadUrl("nowhere"));
        FAIL() << "the plug-in's error was lost";
    } catch (const qn::PlatformException &error) {
        EXPECT_EQ(error.code(), "invalidArguments");
    }
}

TEST_F(WebviewControllerTest, TwoInitializeCallsShareOneCreation) {
    // Both calls are started before the event loop runs. Awaiting the first would finish the
    // creation before the second began, and nothing would be shared.
    auto first = quorlan::test::observe(controller.initialize());
    auto second = quorlan::test::observe(controller.initialize());
    ASSERT_TRUE(drainUntil([&] { return first->isSettled() && second->isSettled(); }));
    first->outcome().get();
    second->outcome().get();
    // A second creation would show up here as another "initialize", and would leave an extra view
    // behind in the plug-in.
    EXPECT_EQ(plugin.pluginCalls.size(), 1u);
    EXPECT_TRUE(controller.isInitialized());
}

TEST_F(WebviewControllerTest, AFailedCreationLeavesTheControllerNewAndALaterOneRetries) {
    // With this set the fake answers with the error before it takes a texture id or opens a view
    // channel.
    plugin.initializeError = qn::MethodError{"environment_creation_failed", "", {}};
    try {
        initialize();
        FAIL() << "the plug-in's error was lost";
    } catch (const qn::PlatformException &error) {
        EXPECT_EQ(error.code(), "environment_creation_failed");
    }
    EXPECT_FALSE(controller.isInitialized());
    plugin.initializeError.reset();
    // The retry works only if the failed attempt was forgotten; a controller that kept sharing it,
    // as simultaneous calls do, would report the old error again.
    initialize();
    EXPECT_TRUE(controller.isInitialized());
    // One call for the failed attempt and one for the retry.
    EXPECT_EQ(plugin.pluginCalls.size(), 2u);
}

TEST_F(WebviewControllerTest, DisposeDuringInitializeReleasesTheNewView) {
    auto creation = quorlan::test::observe(controller.initialize());
    // Requested while the creation is still unanswered, so the controller does not yet know which
    // view it has to release.
    auto disposal = quorlan::test::observe(controller.dispose());
    ASSERT_TRUE(drainUntil([&] { return creation->isSettled() && disposal->isSettled(); }));
    ASSERT_EQ(plugin.pluginCalls.size(), 2u);
    EXPECT_EQ(plugin.pluginCalls[1].method, "dispose");
    // The id 7 is known only from the reply to "initialize", so the disposal must have waited for
    // that reply. Without this call the new view would stay alive in the plug-in with no owner.
    EXPECT_EQ(plugin.pluginCalls[1].arguments, EncodableValue(std::int64_t{7}));
    // The surface's wait ends with the disposal.
    await(controller.initializedOrDisposed());
}

TEST_F(WebviewControllerTest, DisposeIgnoresThePluginsErrorAndHappensOnce) {
    initialize();
    // Set after initialisation and applied to the plug-in-wide calls, so the fake records
    // "dispose" and then refuses it. The awaits below must still finish without an exception.
    plugin.pluginError = qn::MethodError{"unknown_view", "gone", {}};
    await(controller.dispose());
    await(controller.dispose());
    drainEvents();
    // One "initialize" and one "dispose": the second disposal sends nothing, even though the first
    // was answered with an error.
    EXPECT_EQ(plugin.pluginCalls.size(), 2u);
    EXPECT_TRUE(controller.isDisposed());
}

TEST_F(WebviewControllerTest, EventsAreDecodedIntoSignals) {
    // The rows cover good values, values out of range and values of the wrong type. What happens
    // to a bad one depends on the event: load error 19 or -1 becomes `unknown` and an unlisted
    // cursor name becomes `basic`, but loading state 3 is dropped.
    const struct {
        const char *type;
        // Integers are accepted in both widths, as with 10 and the 64-bit 18. A number does not
        // pass for a boolean: canGoBack 1 drops the history event.
        EncodableValue value;
        // The lines expected, in order; an empty list means that the event is dropped. A web
        // message gives its text first, then either the parsed JSON or the parse error. The focus
        // event is the exception among the booleans: "yes" is heard as lost focus, while the
        // full-screen event ignores it.
        std::vector<std::string> heard;
    } cases[] = {
        {"urlChanged",
         "quorlan-island://island.quorlan/a.html",
         {"url quorlan-island://island.quorlan/a.html"}},
        {"urlChanged", 5, {}},
        {"onLoadError", 10, {"WebErrorStatus.connectionReset"}},
        {"onLoadError", std::int64_t{18}, {"WebErrorStatus.validProxyAuthenticationRequired"}},
        {"onLoadError", 19, {"WebErrorStatus.unknown"}},
        {"onLoadError", -1, {"WebErrorStatus.unknown"}},
        {"loadingStateChanged", 2, {"LoadingState.navigationCompleted"}},
        {"loadingStateChanged", 3, {}},
        {"downloadEvent",
         EncodableMap{{"kind", 1},
                      {"url", "u"},
                      {"resultFilePath", "p"},
                      {"bytesReceived", 1},
                      {"totalBytesToReceive", std::int64_t{2}}},
         {"download"}},
        {"downloadEvent", EncodableMap{{"kind", 1}, {"url", "u"}}, {}},
        {"historyChanged", EncodableMap{{"canGoBack", true}, {"canGoForward", false}}, {"history"}},
        {"historyChanged", EncodableMap{{"canGoBack", 1}, {"canGoForward", false}}, {}},
        {"securityStateChanged", "secure", {"security secure"}},
        {"titleChanged", "Question 1", {"title Question 1"}},
        {"cursorChanged", "text", {"cursor text"}},
        {"cursorChanged", "resizeUpLeftDownRight", {"cursor resizeUpLeftDownRight"}},
        {"cursorChanged", "handwriting", {"cursor basic"}},
        {"webMessageReceived",
         R"({"type":"ready","n":[1,2.5]})",
         {R"(text {"type":"ready","n":[1,2.5]})", R"(json {"type":"ready","n":[1,2.5]})"}},
        {"webMessageReceived",
         "{not json",
         {"text {not json", "json error the page's message is not JSON"}},
        {"processFailed",
         EncodableMap{{"kind", 1}, {"reason", 3}, {"exitCode", -11}},
         {"WebviewProcessFailure(renderProcessExited, reason 3, exit -11)"}},
        {"processFailed",
         EncodableMap{{"kind", 12}, {"reason", 0}, {"exitCode", 0}},
         {"WebviewProcessFailure(unknown, reason 0, exit 0)"}},
        {"processFailed", EncodableMap{{"kind", 1}, {"reason", "x"}, {"exitCode", 0}}, {}},
        {"blocked",
         EncodableMap{{"what", "navigation"}, {"uri", "https://example.com/"}},
         {"WebviewBlockedEvent(navigation, https://example.com/)"}},
        {"blocked", EncodableMap{{"what", "navigation"}}, {}},
        {"containsFullScreenElementChanged", true, {"full screen"}},
        {"containsFullScreenElementChanged", "yes", {}},
        {"focus", true, {"focus"}},
        {"focus", "yes", {"no focus"}},
        {"somethingNew", 1, {}},
    };
    // Connected before initialisation, so that no signal can be missed.
    recordSignals();
    initialize();
    ASSERT_TRUE(drainUntil([&] { return plugin.isListening(); }));
    for (const auto &[type, value, expected] : cases) {
        SCOPED_TRACE(std::string(type) + " " + value.toDebugString());
        heard.clear();
        plugin.sendEvent(type, value);
        // A marker event after it: once heard, the case's own event was handled.
        plugin.sendEvent("titleChanged", "end");
        // The emptiness check must come first, because back() on an empty vector is undefined. The
        // marker text differs from the title used in the table, so a row cannot be mistaken for
        // it.
        ASSERT_TRUE(drainUntil([&] { return !heard.empty() && heard.back() == "title end"; }));
        heard.pop_back();
        EXPECT_EQ(heard, expected);
    }
}

TEST_F(WebviewControllerTest, FocusEventsSetNativeFocusBeforeTheyAreHeard) {
    initialize();
    ASSERT_TRUE(drainUntil([&] { return plugin.isListening(); }));
    std::vector<bool> seen;
    // The flag is read inside the slot, at the moment of the signal. If it were set only after the
    // signal, the two events would read false and then true, the reverse of what is expected.
    QObject::connect(&controller, &WebviewController::nativeFocus,
                     [&](bool) { seen.push_back(controller.hasNativeFocus()); });
    plugin.sendEvent("focus", true);
    plugin.sendEvent("focus", false);
    ASSERT_TRUE(drainUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(WebviewControllerTest, NoEventIsHeardAfterDispose) {
    recordSignals();
    initialize();
    // Without this wait the late event could be missing simply because nobody had subscribed yet,
    // and the test would prove nothing.
    ASSERT_TRUE(drainUntil([&] { return plugin.isListening(); }));
    await(controller.dispose());
    plugin.sendEvent("titleChanged", "late");
    drainEvents();
    // The recorder was connected before initialisation, so this also shows that creating and
    // disposing of a view emit none of the recorded signals.
    EXPECT_TRUE(heard.empty());
}

TEST_F(WebviewControllerTest, CallsFromThePluginOnTheViewChannel) {
    initialize();
    // Here the plug-in is the caller and the controller answers. A permission request with a map
    // succeeds with null, one with a bare string is refused as invalid, and an unknown method gets
    // the missing-plugin code, so the plug-in receives a reply in each case.
    const struct {
        const char *method;
        EncodableValue arguments;
        qn::MethodResponse expected;
    } cases[] = {
        {"permissionRequested", EncodableMap{{"kind", "camera"}},
         qn::MethodResponse::success(EncodableValue())},
        {"permissionRequested", "camera",
         qn::MethodResponse::error({"invalidArguments", "permissionRequested takes a map", {}})},
        {"openDevTools", EncodableValue(),
         qn::MethodResponse::error({qn::kMissingPluginCode, "Unknown method openDevTools", {}})},
    };
    for (const auto &[method, arguments, expected] : cases) {
        SCOPED_TRACE(method);
        // Stays empty until the reply arrives, which keeps "no answer yet" apart from a success
        // that carries null.
        std::optional<qn::MethodResponse> response;
        plugin.viewChannelFromPlugin().invokeMethod(
            method, arguments, [&](qn::MethodResponse r) { response = std::move(r); });
        ASSERT_TRUE(drainUntil([&] { return response.has_value(); }));
        EXPECT_EQ(*response, expected);
    }
}

TEST_F(WebviewControllerTest, PluginWideQueriesNeverFailTheCaller) {
    // These queries are static and take only a messenger, so they work before any view exists; the
    // fixture's controller is not initialised here.
    EXPECT_EQ(await(WebviewController::webViewVersion(link.app())), "120.0.6099.272");
    plugin.version = EncodableValue();
    EXPECT_EQ(await(WebviewController::webViewVersion(link.app())), std::nullopt);
    plugin.pluginError = qn::MethodError{"boom", "no", {}};
    EXPECT_EQ(await(WebviewController::webViewVersion(link.app())), std::nullopt);
    // The plug-in's error is still set, so this passes only if the failure is swallowed. The fake
    // notes the call before refusing it, which is why it can be checked next.
    await(WebviewController::reclaimFocus(link.app()));
    EXPECT_EQ(plugin.pluginCalls.back().method, "reclaimFocus");

    // No plug-in is attached to this link. Both queries must still finish, the version as an empty
    // optional, instead of throwing or waiting for ever.
    qn::MessengerLink bare;
    EXPECT_EQ(await(WebviewController::webViewVersion(bare.app())), std::nullopt);
    await(WebviewController::reclaimFocus(bare.app()));
}

} // namespace
} // namespace quorlan::webview_client
