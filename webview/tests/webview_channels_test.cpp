// The plug-in as the application meets it: only through its channels.
#include "webview_plugin.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <csignal>
#include <gtest/gtest.h>
#include <malloc.h>
#include <optional>
#include <qn/toolkit/engine.h>
#include <qn/toolkit/event_channel.h>
#include <qn/toolkit/method_channel.h>
#include <qn/toolkit/texture_registrar.h>
#include <qn_webview2/webview_channel_contract.h>
#include <test_output.h>

namespace quorlan::webview {
namespace {

namespace plugin = webview_contract::plugin;
namespace view = webview_contract::view;
namespace events = webview_contract::events;

using qn::EncodableList;
using qn::EncodableMap;
using qn::EncodableValue;
using qn::MethodResponse;

// The longest a single wait may last. Waiting ends as soon as its condition holds, so a generous
// limit costs time just when something fails.
constexpr int kBrowserLimitMs = 20000;

// The answer to arguments of the wrong shape: a code with an empty message. Well-formed requests
// that cannot be carried out are expected through failed() with a message of their own.
MethodResponse invalidArguments() {
    return MethodResponse::error({view::kInvalidArguments, std::string(), {}});
}

MethodResponse failed(const char *code, const char *message) {
    return MethodResponse::error({code, std::string(message), {}});
}

// An engine with the plug-in registered over a temporary island folder, and
// the application's ends of the channels.
class WebviewChannelsTest : public ::testing::Test {
protected:
    // The order matters: the folder and page exist before the plug-in is registered over them, and
    // the engine exists before the registrar and messenger taken from it. A fatal failure along
    // the way keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        QDir root(root_.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("island")));
        // The page supplies something for each step of the first test: it posts "ready" on
        // loading, echoes what it is sent, reports clicks, shows a pointer cursor and is 3000
        // pixels tall so that it can scroll.
        write(QStringLiteral("island/echo.html"),
              "<!doctype html><html><head><meta charset=\"utf-8\"><title>Echo</title><script>"
              "window.chrome.webview.addEventListener('message', (event) =>"
              "  window.chrome.webview.postMessage({echo: event.data}));"
              "window.chrome.webview.postMessage('ready');"
              "addEventListener('click', () => window.chrome.webview.postMessage('clicked'));"
              "</script></head><body style=\"background:#2a6;cursor:pointer;height:3000px\">"
              "<h1>island</h1></body></html>");
        engine_.emplace(root_.path(), QStringList());
        WebviewPlugin::registerWithRegistrar(engine_->registrarFor(QStringLiteral("qn_webview2")),
                                             root.filePath(QStringLiteral("island")));
        plugin_.emplace(engine_->appMessenger(), plugin::kChannel);
        // The profile lives inside the temporary folder, so cookies and cache from one test are
        // not found by the next.
        const MethodResponse environment =
            call(*plugin_, plugin::kInitializeEnvironment,
                 EncodableMap{{plugin::kUserDataPath,
                               root.filePath(QStringLiteral("profile")).toStdString()}});
        ASSERT_EQ(environment, MethodResponse::success());
    }

    void TearDown() override {
        // The callback of the subscription fills received_, which is declared after it and would
        // be destroyed before it. Replacing the subscription here happens while the list still
        // exists. The channels then go before the engine whose messenger they were given.
        subscription_ = qn::EventSubscription();
        viewEvents_.reset();
        viewMethods_.reset();
        plugin_.reset();
        engine_.reset();
    }

    void write(const QString &relative, const QByteArray &content) {
        QFile file(QDir(root_.path()).filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Makes an answer by callback look like a return value by running the event loop until it
    // arrives. Events from the view are delivered meanwhile too, so received_ may grow during a
    // call. Without an answer in time the test is marked as failed and notImplemented is returned,
    // which lets the caller go on.
    static MethodResponse call(qn::MethodChannel &channel, const std::string &method,
                               const EncodableValue &arguments = {}) {
        std::optional<MethodResponse> response;
        channel.invokeMethod(method, arguments,
                             [&](MethodResponse answer) { response = std::move(answer); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return response.has_value(); }, kBrowserLimitMs))
            << method;
        return response.value_or(MethodResponse::notImplemented());
    }

    // Makes a view and opens its channels; listening is left to the test.
    std::int64_t createView() {
        const MethodResponse created = call(*plugin_, plugin::kInitialize);
        const EncodableValue *id =
            created.value() ? created.value()->find(plugin::kTextureId) : nullptr;
        EXPECT_TRUE(id && id->holds<std::int64_t>()) << created;
        const std::int64_t textureId = id ? *id->getIf<std::int64_t>() : 0;
        // The names of both channels are derived from the texture id, so they cannot be opened
        // until the view exists. Calling createView again replaces the ends belonging to the
        // previous view.
        viewMethods_.emplace(engine_->appMessenger(), view::methodChannel(textureId));
        viewEvents_.emplace(engine_->appMessenger(), events::eventChannel(textureId));
        return textureId;
    }

    // Appends to received_, which is not cleared during a test, so counts and positions run from
    // the moment of listening.
    void listen() {
        subscription_ = viewEvents_->listen(
            {}, [this](EncodableValue event) { received_.push_back(std::move(event)); });
    }

    MethodResponse callView(const std::string &method, const EncodableValue &arguments = {}) {
        return call(*viewMethods_, method, arguments);
    }

    // The values of the received events of one type, in order.
    std::vector<EncodableValue> valuesOf(const char *type) const {
        // The value is read without a check, so this is meant for event types that carry one.
        std::vector<EncodableValue> values;
        for (const EncodableValue &event : received_) {
            const EncodableValue *kind = event.find(events::kType);
            if (kind && *kind == EncodableValue(type))
                values.push_back(*event.find(events::kValue));
        }
        return values;
    }

    // The count is a total since listening began, not a number of further events: after "ready"
    // and three echoes, waiting for 4 messages returns at once.
    bool waitFor(const char *type, std::size_t count) {
        return QTest::qWaitFor([&] { return valuesOf(type).size() >= count; }, kBrowserLimitMs);
    }

    // Null when the id has no surface, and also when the surface is some other kind of widget.
    QWebEngineView *surface(std::int64_t id) {
        return qobject_cast<QWebEngineView *>(engine_->textureRegistrar().surface(id));
    }

    // Declared first and so destroyed last: the folder outlives the engine and the profile kept
    // inside it.
    QTemporaryDir root_;
    std::optional<qn::Engine> engine_;
    std::optional<qn::MethodChannel> plugin_;
    std::optional<qn::MethodChannel> viewMethods_;
    std::optional<qn::EventChannel> viewEvents_;
    qn::EventSubscription subscription_;
    std::vector<EncodableValue> received_;
};

// The steps build on one another and cannot be reordered freely. Message positions are running
// ones: 0 is "ready", 1 to 3 are the echoes and 4 is the click.
TEST_F(WebviewChannelsTest, AViewLoadsTalksRunsScriptsIsCapturedHiddenAndDisposed) {
    const std::int64_t id = createView();
    // Comes before loading, so that "ready" is the first message recorded and the positions below
    // hold.
    listen();
    // Shown the way the application shows it: through its texture.
    qn::Texture texture(engine_->textureRegistrar(), id);
    texture.resize(640, 480);
    texture.show();
    ASSERT_EQ(callView(view::kSetSize, EncodableList{640.0, 480.0, 1.0, 0.0, 0.0}),
              MethodResponse::success());
    // Has to be added before the page loads, since it runs when a document is created. Its effect
    // is checked further down, where window.early reads 7.
    ASSERT_EQ(callView(view::kAddScriptToExecuteOnDocumentCreated, "window.early = 7;"),
              MethodResponse::success("quorlan-document-script-1"));
    ASSERT_EQ(callView(view::kLoadUrl, "quorlan-island://island.quorlan/echo.html"),
              MethodResponse::success());
    ASSERT_TRUE(waitFor(events::kWebMessageReceived, 1));
    // Messages arrive as JSON text, so a string keeps its quotes.
    EXPECT_EQ(valuesOf(events::kWebMessageReceived)[0], EncodableValue("\"ready\""));

    // Sent without waiting for the echoes in between. Message n must come back at position n,
    // which shows that the order is kept in both directions.
    for (int n = 1; n <= 3; ++n) {
        ASSERT_EQ(callView(view::kPostWebMessage, "{\"n\":" + std::to_string(n) + "}"),
                  MethodResponse::success());
    }
    ASSERT_TRUE(waitFor(events::kWebMessageReceived, 4));
    const std::vector<EncodableValue> messages = valuesOf(events::kWebMessageReceived);
    EXPECT_EQ(messages[1], EncodableValue(R"({"echo":{"n":1}})"));
    EXPECT_EQ(messages[2], EncodableValue(R"({"echo":{"n":2}})"));
    EXPECT_EQ(messages[3], EncodableValue(R"({"echo":{"n":3}})"));
    EXPECT_EQ(valuesOf(events::kUrlChanged).front(),
              EncodableValue("quorlan-island://island.quorlan/echo.html"));
    EXPECT_TRUE(waitFor(events::kLoadingStateChanged, 2));
    EXPECT_TRUE(waitFor(events::kSecurityStateChanged, 1));

    // Results are JSON text as well: an array reads "[1]", a number "7", and the title below comes
    // back with quotes around it.
    EXPECT_EQ(callView(view::kExecuteScript, "[1]"), MethodResponse::success("[1]"));
    EXPECT_EQ(callView(view::kExecuteScript, "window.early"), MethodResponse::success("7"));

    // The application's pointer reaches the page, and the page's cursor
    // comes back by name.
    ASSERT_EQ(callView(view::kSetCursorPos, EncodableList{60.0, 80.0}), MethodResponse::success());
    // The last cursor reported is what counts, as others may come before it. The page asks for
    // cursor:pointer, which Qt calls the pointing hand and the channel "click".
    const bool pointing = QTest::qWaitFor(
        [&] {
            const std::vector<EncodableValue> cursors = valuesOf(events::kCursorChanged);
            return !cursors.empty() && cursors.back() == EncodableValue("click");
        },
        kBrowserLimitMs);
    EXPECT_TRUE(pointing);
    // Carries no position: the press and release land where the pointer was last put, and together
    // they make the click that the page reports.
    ASSERT_EQ(
        callView(view::kSetPointerButton, EncodableMap{{view::kButton, 1}, {view::kIsDown, true}}),
        MethodResponse::success());
    ASSERT_EQ(
        callView(view::kSetPointerButton, EncodableMap{{view::kButton, 1}, {view::kIsDown, false}}),
        MethodResponse::success());
    ASSERT_TRUE(waitFor(events::kWebMessageReceived, 5));
    EXPECT_EQ(valuesOf(events::kWebMessageReceived)[4], EncodableValue("\"clicked\""));
    ASSERT_EQ(callView(view::kSetScrollDelta, EncodableList{0.0, -120.0}),
              MethodResponse::success());
    // The scroll call succeeds before the page has moved, so the position is asked for repeatedly.
    // A negative vertical delta moves down the page, making scrollY greater than 0.
    const bool scrolled = QTest::qWaitFor(
        [&] {
            return callView(view::kExecuteScript, "window.scrollY > 0") ==
                   MethodResponse::success("true");
        },
        kBrowserLimitMs);
    EXPECT_TRUE(scrolled);
    EXPECT_EQ(callView(view::kExecuteScript, "document.title"),
              MethodResponse::success("\"Echo\""));

    const MethodResponse preview = callView(view::kCapturePreview);
    // Stays null if the answer has no value or one of another type, and the assertion below then
    // prints the whole answer.
    const auto *png =
        preview.value() ? preview.value()->getIf<std::vector<std::uint8_t>>() : nullptr;
    ASSERT_NE(png, nullptr) << preview;
    const QByteArray bytes(reinterpret_cast<const char *>(png->data()),
                           static_cast<qsizetype>(png->size()));
    // These are the opening bytes of the PNG signature. They show the format, not that the picture
    // matches the page.
    EXPECT_TRUE(bytes.startsWith("\x89PNG")) << bytes.size();
    QFile saved(qn::test::testOutputPath(QStringLiteral("island-preview.png")));
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write(bytes);
    saved.close();

    QWebEngineView *widget = surface(id);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(callView(view::kSetVisible, false), MethodResponse::success());
    EXPECT_FALSE(widget->page()->isVisible());
    // A hidden view has nothing to capture, and that is reported as an error instead of an empty
    // picture.
    EXPECT_EQ(callView(view::kCapturePreview),
              failed(view::kMethodFailed, view::kCapturePreviewFailedMessage));
    EXPECT_EQ(callView(view::kSetVisible, true), MethodResponse::success());
    EXPECT_TRUE(widget->page()->isVisible());

    // The renderer goes away: the application hears of it.
    const qint64 renderer = widget->page()->renderProcessPid();
    // Must be fatal: kill() with 0 signals the whole process group of the test, and a negative
    // number signals other groups or processes.
    ASSERT_GT(renderer, 0);
    ::kill(static_cast<pid_t>(renderer), SIGKILL);
    ASSERT_TRUE(waitFor(events::kProcessFailed, 1));
    const EncodableValue failure = valuesOf(events::kProcessFailed)[0];
    // The kind travels as a 32-bit integer, so the enumerator is converted before comparing.
    EXPECT_EQ(*failure.find(events::kKind), EncodableValue(static_cast<std::int32_t>(
                                                events::ProcessFailedKind::RenderProcessExited)));

    EXPECT_EQ(call(*plugin_, plugin::kDispose, id), MethodResponse::success());
    EXPECT_EQ(engine_->textureRegistrar().surface(id), nullptr);
    // The id went with the first dispose, so a second one finds nothing under it. The view's
    // method channel then has nobody behind it and answers notImplemented.
    EXPECT_EQ(call(*plugin_, plugin::kDispose, static_cast<std::int32_t>(id)),
              failed(plugin::kInvalidId, ""));
    EXPECT_EQ(callView(view::kReload), MethodResponse::notImplemented());
}

// Nothing listens to events in this test, so the methods have to work without a receiver. The
// steps share one view, and state left by one carries over to the next.
TEST_F(WebviewChannelsTest, EveryMethodChecksItsArguments) {
    const std::int64_t id = createView();

    // Before anybody listens, a size still reaches the view and its texture.
    QSignalSpy frames(&engine_->textureRegistrar(), &qn::TextureRegistrar::frameAvailable);
    ASSERT_EQ(callView(view::kSetSize, EncodableList{400.0, 300.0, 1.0, 0.0, 0.0}),
              MethodResponse::success());
    ASSERT_EQ(callView(view::kSetSize, EncodableList{500.0, 350.0, 1.0, 10.0, 20.0}),
              MethodResponse::success());
    // Each of the two sizes so far asked for one repaint, hence a count of 2. The hidden resize to
    // 520 by 360 leaves it there, and showing the view again brings it to 3.
    EXPECT_EQ(surface(id)->size(), QSize(500, 350));
    EXPECT_EQ(frames.count(), 2);
    // Hidden, a new size is applied but draws nothing until shown again.
    ASSERT_EQ(callView(view::kSetVisible, false), MethodResponse::success());
    ASSERT_EQ(callView(view::kSetSize, EncodableList{520.0, 360.0, 1.0, 0.0, 0.0}),
              MethodResponse::success());
    EXPECT_EQ(surface(id)->size(), QSize(520, 360));
    EXPECT_EQ(frames.count(), 2);
    ASSERT_EQ(callView(view::kSetVisible, true), MethodResponse::success());
    EXPECT_EQ(frames.count(), 3);

    // Without an expiry this is a session cookie, and it is still accepted. The expiry may be left
    // out, whereas the variant below without its same-site value is refused.
    const EncodableMap cookie{
        {view::kCookieName, "session"},
        {view::kCookieValue, "v"},
        {view::kCookieDomain, "example.test"},
        {view::kCookiePath, "/"},
        {view::kCookieIsSecure, true},
        {view::kCookieIsHttpOnly, false},
        {view::kCookieSameSite, 1},
    };
    EncodableMap cookieWithoutSameSite = cookie;
    cookieWithoutSameSite.erase(EncodableValue(view::kCookieSameSite));
    // Two to the power of 40 does not fit into 32 bits. Used where a 32-bit number is expected, it
    // must be refused, not cut down to its low bits.
    const EncodableValue large = std::int64_t{1} << 40;
    const MethodResponse ok = MethodResponse::success();
    // Types are matched strictly: integers are refused where doubles are expected, 1.0 where an
    // integer is, and 1 or 0 where a truth value is. A width of 0 is accepted, but a negative
    // size, a scale of 0, infinity and not-a-number are not. The rows run in order on one view:
    // the script id ending in 1 belongs to the first script added, and a later row removes it. The
    // last row shows that method names are case-sensitive.
    const struct Case {
        const char *method;
        EncodableValue arguments;
        MethodResponse expected;
    } cases[] = {
        {view::kSetCursorPos, EncodableList{1.0, 2.0}, ok},
        {view::kSetCursorPos, EncodableList{1.0}, invalidArguments()},
        {view::kSetCursorPos, EncodableList{1, 2}, invalidArguments()},
        {view::kSetScrollDelta, EncodableList{0.0, -40000.0}, ok},
        {view::kSetScrollDelta, "down", invalidArguments()},
        {view::kSetPointerUpdate, EncodableList{1, 1, 5.0, 5.0, 1.0, 0.5}, ok},
        {view::kSetPointerUpdate, EncodableList{1, 4, 5.0, 5.0, 1.0, 0.5}, ok},
        {view::kSetPointerUpdate, EncodableList{1, 1.0, 5.0, 5.0, 1.0, 0.5}, invalidArguments()},
        {view::kSetPointerUpdate, EncodableList{1, 1, 5.0, 5.0, 1.0}, invalidArguments()},
        {view::kSetPointerButton, EncodableMap{{view::kButton, 4}, {view::kIsDown, true}}, ok},
        {view::kSetPointerButton, EncodableMap{{view::kButton, 1}, {view::kIsDown, 1}},
         invalidArguments()},
        {view::kSetPointerButton, EncodableList{1, true}, invalidArguments()},
        {view::kSetSize, EncodableList{0.0, 300.0, 1.0, 0.0, 0.0}, ok},
        {view::kSetSize, EncodableList{400.0, 300.0, 1.0, 0.0}, invalidArguments()},
        {view::kSetSize, EncodableList{400.0, 300.0, 1.0, 0.0, 0.0, 0.0}, invalidArguments()},
        {view::kSetSize, EncodableList{std::nan(""), 300.0, 1.0, 0.0, 0.0}, invalidArguments()},
        {view::kSetSize, EncodableList{400.0, 300.0, 1.0, HUGE_VAL, 0.0}, invalidArguments()},
        {view::kSetSize, EncodableList{-1.0, 300.0, 1.0, 0.0, 0.0}, invalidArguments()},
        {view::kSetSize, EncodableList{400.0, 300.0, 0.0, 0.0, 0.0}, invalidArguments()},
        {view::kLoadUrl, 5, invalidArguments()},
        {view::kLoadStringContent, EncodableValue(), invalidArguments()},
        {view::kStop, EncodableValue(), ok},
        {view::kSetVirtualHostNameMapping,
         EncodableList{"assets.test", root_.path().toStdString(), 1},
         failed(view::kMethodFailed, view::kFolderMappingFailedMessage)},
        {view::kSetVirtualHostNameMapping, EncodableList{"assets.test", "/", 1.0},
         invalidArguments()},
        {view::kClearVirtualHostNameMapping, "assets.test", invalidArguments()},
        {view::kAddScriptToExecuteOnDocumentCreated, "window.early = 1;",
         MethodResponse::success("quorlan-document-script-1")},
        {view::kAddScriptToExecuteOnDocumentCreated, 1, invalidArguments()},
        {view::kRemoveScriptToExecuteOnDocumentCreated, "quorlan-document-script-1", ok},
        {view::kExecuteScript, false, invalidArguments()},
        {view::kPostWebMessage, "{not json", failed(view::kNotSupported, view::kPostFailedMessage)},
        {view::kSetUserAgent, "QuorlanTest/1", ok},
        {view::kSetBackgroundColor, static_cast<std::int32_t>(0xFF102030u), ok},
        {view::kSetBackgroundColor, large, invalidArguments()},
        {view::kSetZoomControlEnabled, false, ok},
        {view::kSetZoomControlEnabled, "no", invalidArguments()},
        {view::kSetZoomFactor, 9.0, failed(view::kNotSupported, view::kZoomFactorFailedMessage)},
        {view::kSetZoomFactor, 1, invalidArguments()},
        {view::kOpenDevTools, EncodableValue(),
         failed(view::kMethodFailed, view::kOpenDevToolsFailedMessage)},
        {view::kSetDevToolsEnabled, false, ok},
        {view::kSetDevToolsEnabled, true,
         failed(view::kMethodFailed, view::kDevToolsSettingFailedMessage)},
        {view::kGetCookies, 3, invalidArguments()},
        {view::kSetCookie, cookie, ok},
        {view::kSetCookie, cookieWithoutSameSite, invalidArguments()},
        {view::kDeleteCookies, EncodableList{"session", ""}, ok},
        {view::kDeleteCookies, EncodableList{"session"}, invalidArguments()},
        {view::kClearCache, EncodableValue(), ok},
        {view::kSetCacheDisabled, 1, invalidArguments()},
        {view::kSetPopupWindowPolicy, 2, ok},
        {view::kSetPopupWindowPolicy, large, invalidArguments()},
        {view::kSetDefaultContextMenusEnabled, false, ok},
        {view::kSetDefaultContextMenusEnabled, 0, invalidArguments()},
        {view::kSetFpsLimit, 30, ok},
        {view::kSetFpsLimit, large, invalidArguments()},
        {view::kSetVisible, "yes", invalidArguments()},
        {view::kSetAllowedResourceHosts, EncodableList{"a.test", 5}, invalidArguments()},
        {view::kSetAllowedResourceHosts, EncodableList{}, ok},
        {view::kMoveFocus, EncodableValue(), ok},
        {"SetSize", EncodableList{400.0, 300.0, 1.0, 0.0, 0.0}, MethodResponse::notImplemented()},
    };
    for (const Case &c : cases) {
        // Methods appear in several rows, so the arguments are needed to tell which one failed.
        SCOPED_TRACE(std::string(c.method) + " " + c.arguments.toDebugString());
        EXPECT_EQ(callView(c.method, c.arguments), c.expected);
    }

    // A cookie set is read back at once, whatever the cache clear above is
    // still doing to the profile's network side.
    EncodableMap kept = cookie;
    // A new name keeps it apart from "session", which the table sets and deletes. It is not secure
    // because it is read back for an http address, where a secure cookie would be left out. With
    // an expiry it lasts beyond the session, which is why isSession is expected to be false.
    kept[EncodableValue(view::kCookieName)] = "kept";
    kept[EncodableValue(view::kCookieIsSecure)] = false;
    kept[EncodableValue(view::kCookieExpires)] = 4102444800.0;
    ASSERT_EQ(callView(view::kSetCookie, kept), MethodResponse::success());
    EncodableMap expected = kept;
    expected[EncodableValue(view::kCookieIsSession)] = false;
    // A cookie given a domain is one for its subdomains too, as the browser
    // reports it.
    expected[EncodableValue(view::kCookieDomain)] = ".example.test";
    // The list must hold this one cookie and no more, so it also shows that "session" is gone.
    EXPECT_EQ(callView(view::kGetCookies, "http://example.test/page"),
              MethodResponse::success(EncodableList{expected}));
    // A host without cookies gets an empty list, not an error.
    EXPECT_EQ(callView(view::kGetCookies, "http://other.test/"),
              MethodResponse::success(EncodableList{}));

    // The plug-in channel's own checks.
    EXPECT_EQ(call(*plugin_, plugin::kInitializeEnvironment, EncodableMap{}),
              failed(plugin::kEnvironmentAlreadyInitialized,
                     plugin::kEnvironmentAlreadyInitializedMessage));
    // An id given as text gets the same error as an unknown id, not the one for invalid arguments.
    EXPECT_EQ(call(*plugin_, plugin::kDispose, "1"), failed(plugin::kInvalidId, ""));
    EXPECT_EQ(call(*plugin_, "Initialize"), MethodResponse::notImplemented());
    EXPECT_EQ(call(*plugin_, plugin::kDispose, id), MethodResponse::success());
    EXPECT_EQ(call(*plugin_, plugin::kInitializeEnvironment, "not a map"),
              failed(plugin::kInvalidArguments, plugin::kInitializeEnvironmentExpectsMap));

    // "initialize" answers before the view is made; meanwhile the
    // environment cannot be changed under it.
    std::optional<MethodResponse> created;
    // Invoked directly, since call() would wait for the answer. This way the next request goes out
    // while the creation is still pending.
    plugin_->invokeMethod(plugin::kInitialize, {},
                          [&](MethodResponse answer) { created = std::move(answer); });
    EXPECT_EQ(call(*plugin_, plugin::kInitializeEnvironment, EncodableMap{}),
              failed(plugin::kEnvironmentAlreadyInitialized,
                     plugin::kEnvironmentAlreadyInitializedMessage));
    ASSERT_TRUE(QTest::qWaitFor([&] { return created.has_value(); }, kBrowserLimitMs));
    // The value is read on the next line, so a failed creation has to end the test here.
    ASSERT_TRUE(created->isSuccess()) << *created;
    EXPECT_EQ(call(*plugin_, plugin::kDispose, *created->value()->find(plugin::kTextureId)),
              MethodResponse::success());
}

// The store tells of a cookie set just before the last view goes while the
// profile shuts down; the host's list must still be there to hear it. Freed
// memory is overwritten here, so a list used after it is gone fails at once.
TEST_F(WebviewChannelsTest, ACookieReportedWhileTheProfileShutsDownIsHarmless) {
    // In glibc this fills memory with the given byte as it is freed. A pointer read from a freed
    // list then holds a pattern instead of its old, still plausible contents.
    mallopt(M_PERTURB, 0xA5);
    // The report races with the shutdown, so one pass may miss the overlap. Each round makes and
    // disposes its own view, repeating the whole sequence.
    for (int round = 0; round < 5; ++round) {
        const std::int64_t id = createView();
        // Clearing the cache brings up the profile's network side, so the
        // store takes the cookie and reports it.
        ASSERT_EQ(callView(view::kClearCache), MethodResponse::success());
        EncodableMap cookie{
            {view::kCookieName, "late"},
            {view::kCookieValue, "v"},
            {view::kCookieDomain, "example.test"},
            {view::kCookiePath, "/"},
            {view::kCookieIsSecure, false},
            {view::kCookieIsHttpOnly, false},
            {view::kCookieSameSite, 1},
            {view::kCookieExpires, 4102444800.0},
        };
        ASSERT_EQ(callView(view::kSetCookie, cookie), MethodResponse::success());
        // The first cookie is awaited until it is listed, which shows that the store is up and
        // taking cookies before the one that matters is set.
        const bool listed = QTest::qWaitFor(
            [&] {
                const MethodResponse cookies = callView(view::kGetCookies, "http://example.test/");
                const auto *list =
                    cookies.value() ? cookies.value()->getIf<EncodableList>() : nullptr;
                return list && !list->empty();
            },
            kBrowserLimitMs);
        ASSERT_TRUE(listed);
        // Same name, domain and path with another value, so it replaces the listed cookie. The
        // view is disposed without waiting for it to show up, leaving its report to arrive during
        // the shutdown.
        cookie[EncodableValue(view::kCookieValue)] = "w";
        ASSERT_EQ(callView(view::kSetCookie, cookie), MethodResponse::success());
        ASSERT_EQ(call(*plugin_, plugin::kDispose, id), MethodResponse::success());
    }
    // The setting applies to the whole process, so it is turned off again for the tests that
    // follow.
    mallopt(M_PERTURB, 0);
}

} // namespace
} // namespace quorlan::webview
