/*
 * Drives a live page through the fixture and checks both directions of the bridge, what the island
 * scheme serves, what is refused, and how the view and host react to calls. A typical test writes
 * a page whose script posts its findings as messages, then compares them with the records the
 * callbacks left. Results arrive asynchronously, so a wait comes before the checks that depend on
 * the page. The host test instead works on process-wide environment variables and further calls to
 * create.
 */
#include "webview_fixture.h"

#include <QWebEngineProfile>

namespace quorlan::webview {
namespace {

using browser_test::kBrowserLimitMs;
using browser_test::WebviewTest;

// The first script in the head already posts a message, so the bridge must exist before page
// scripts run. Four posts yield three messages: the undefined one is dropped. The fetched message
// is sent last, so waiting for it would also reveal an undefined one delivered earlier.
TEST_F(WebviewTest, IslandPagesLoadWithTheBridgeBeforeTheirScripts) {
    writePage(QStringLiteral("page.html"),
              "window.chrome.webview.postMessage({type: 'early', bridge: typeof "
              "window.chrome.webview.postMessage});"
              "window.chrome.webview.postMessage('plain');"
              "window.chrome.webview.postMessage(undefined);"
              "const request = new XMLHttpRequest();"
              "request.onload = () => window.chrome.webview.postMessage("
              "{type: 'fetched', ok: JSON.parse(request.responseText).ok});"
              "request.open('GET', 'data.json'); request.send();");
    load(QStringLiteral("page.html"));

    const std::vector<nlohmann::json> messages = waitForMessages(3);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], (nlohmann::json{{"type", "early"}, {"bridge", "function"}}));
    EXPECT_EQ(messages[1], "plain");
    // The raw text keeps its JSON quotes, which shows that a string is delivered encoded; the
    // parsed value above has lost them.
    EXPECT_EQ(messages_[1], "\"plain\"");
    EXPECT_EQ(messages[2], (nlohmann::json{{"type", "fetched"}, {"ok", true}}));

    // Messages can arrive while the page is still loading, so the completed state and the title
    // need waits of their own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events_.size() >= 2; }, kBrowserLimitMs));
    EXPECT_EQ(events_, (std::vector<std::string>{"state 1", "state 2"}));
    EXPECT_EQ(url_, "quorlan-island://island.quorlan/page.html");
    EXPECT_TRUE(QTest::qWaitFor([&] { return title_ == "Island"; }, kBrowserLimitMs));
    EXPECT_TRUE(blocked_.empty());
}

// Each probe resolves with the body it received or with a marker word, and never rejects, so one
// refusal cannot hide the others. Promise.all keeps the order of the list: index 0 is data.json,
// and the rest are the link, two encoded parent paths, a missing file and an encoded null byte.
TEST_F(WebviewTest, TheSchemeServesOnlyFilesInsideTheIslandFolder) {
    writePage(QStringLiteral("probe.html"),
              "const probe = (path) => new Promise((resolve) => {"
              "  const request = new XMLHttpRequest();"
              "  request.onload = () => resolve(request.responseText);"
              "  request.onerror = () => resolve('failed');"
              "  try { request.open('GET', path); request.send(); }"
              "  catch (error) { resolve('invalid'); }"
              "});"
              "Promise.all(['data.json', 'leak.txt', '%2e%2e/secret.txt', '..%2fsecret.txt', "
              "'missing.html', 'data.json%00.png'].map(probe))"
              ".then(results => window.chrome.webview.postMessage(results));");
    load(QStringLiteral("probe.html"));

    const std::vector<nlohmann::json> messages = waitForMessages(1);
    ASSERT_EQ(messages.size(), 1u);
    const nlohmann::json &results = messages[0];
    ASSERT_EQ(results.size(), 6u);
    EXPECT_EQ(results[0], R"({"ok":true})");
    // A leak would show up as the body text, for example "secret" at index 1, and match neither
    // marker.
    for (std::size_t i = 1; i < results.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(results[i] == "failed" || results[i] == "invalid") << results[i];
    }
}

// A missing file gives three events in a fixed order: started, error, completed. The error number
// itself is left open.
TEST_F(WebviewTest, FailedNavigationReportsItsErrorBeforeCompleting) {
    load(QStringLiteral("missing.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return events_.size() >= 3; }, kBrowserLimitMs));
    EXPECT_EQ(events_[0], "state 1");
    EXPECT_TRUE(events_[1].starts_with("error ")) << events_[1];
    EXPECT_EQ(events_[2], "state 2");
}

TEST_F(WebviewTest, EverythingThatLeavesTheIslandIsRefusedAndReported) {
    // calc.allowed.test matches the wildcard, yet its plain http request is expected among the
    // blocked ones below, so a matching host is not enough by itself.
    view_->setAllowedResourceHosts({"", "*.allowed.test"});
    // Steps that append to the body wait for the load event. Leaving the page comes last, from a
    // zero timer, so the frame, the download and the message are set off before that navigation
    // starts.
    writePage(QStringLiteral("escape.html"),
              "window.open('quorlan-island://island.quorlan/other.html');"
              "alert('hello');"
              "const kept = confirm('sure?');"
              "fetch('https://example.com/x').catch(() => {});"
              "fetch('http://calc.allowed.test/x').catch(() => {});"
              "Notification.requestPermission();"
              "window.addEventListener('load', () => {"
              "  const frame = document.createElement('iframe');"
              "  frame.src = 'https://example.com/frame';"
              "  document.body.appendChild(frame);"
              "  const link = document.createElement('a');"
              "  link.href = 'data.json'; link.download = 'data.json';"
              "  document.body.appendChild(link); link.click();"
              "  window.chrome.webview.postMessage({kept});"
              "  setTimeout(() => { location.href = 'https://example.com/away'; }, 0);"
              "});");
    load(QStringLiteral("escape.html"));

    // The reports may come in any order, because this looks for each one in the whole list on
    // every poll. Origins are matched as prefixes, so a trailing slash or page path does not
    // matter.
    const auto allSeen = [&] {
        return wasBlocked("newWindow", "quorlan-island://island.quorlan/other.html") &&
               wasBlocked("dialog", "quorlan-island://island.quorlan") &&
               wasBlocked("resource", "https://example.com/x") &&
               wasBlocked("resource", "http://calc.allowed.test/x") &&
               wasBlocked("permission", "quorlan-island://island.quorlan") &&
               wasBlocked("frame", "https://example.com/frame") &&
               wasBlocked("download", "quorlan-island://island.quorlan/data.json") &&
               wasBlocked("navigation", "https://example.com/away");
    };
    const bool seen = QTest::qWaitFor(allSeen, kBrowserLimitMs);
    EXPECT_TRUE(seen) << reports();
    const std::vector<nlohmann::json> messages = waitForMessages(1);
    ASSERT_FALSE(messages.empty());
    // The refused confirm dialog answers false to the page instead of leaving its script waiting.
    EXPECT_EQ(messages[0], (nlohmann::json{{"kept", false}}));
    // The refused navigation must not change the reported address.
    EXPECT_EQ(url_, "quorlan-island://island.quorlan/escape.html");
}

TEST_F(WebviewTest, OperationsReachThePageAndItsState) {
    writePage(QStringLiteral("echo.html"),
              "window.chrome.webview.addEventListener('message', (event) => "
              "window.chrome.webview.postMessage({echo: event.data}));"
              "window.chrome.webview.postMessage('ready');");
    view_->loadUrl("quorlan-island://island.quorlan/echo.html");
    // The page posts ready after adding its listener, so a message sent from here on cannot be
    // missed.
    ASSERT_EQ(waitForMessages(1).size(), 1u);

    // Text that does not parse is refused and never echoed, which is why the valid object becomes
    // message 1. It reaches the page as an object, not as a string.
    EXPECT_FALSE(view_->postWebMessage("{not json"));
    EXPECT_TRUE(view_->postWebMessage(R"({"type":"state.patch","n":[1,2]})"));
    const std::vector<nlohmann::json> messages = waitForMessages(2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], nlohmann::json::parse(R"({"echo":{"type":"state.patch","n":[1,2]}})"));

    std::vector<std::pair<bool, std::string>> results;
    const auto collect = [&](bool ok, const std::string &result) {
        results.emplace_back(ok, result);
    };
    view_->executeScript("({a: [1, 'x', true, 2.5, -3], b: null})", collect);
    // undefined has no JSON form and comes back as null, still with success.
    view_->executeScript("undefined", collect);
    view_->executeScript("[1]", collect);
    // The answers arrive later and collect writes to a local list, so all three are awaited before
    // it is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 3; }, kBrowserLimitMs));
    EXPECT_EQ(results[0],
              std::make_pair(true, std::string(R"({"a":[1,"x",true,2.5,-3],"b":null})")));
    EXPECT_EQ(results[1], std::make_pair(true, std::string("null")));
    // A whole number keeps its kind: the integer 1, never 1.0.
    EXPECT_EQ(results[2], std::make_pair(true, std::string("[1]")));

    EXPECT_TRUE(view_->setZoomFactor(1.5));
    // The refused factor must leave the earlier 1.5 in place, as the next check confirms.
    EXPECT_FALSE(view_->setZoomFactor(9.0));
    EXPECT_DOUBLE_EQ(view_->surface()->page()->zoomFactor(), 1.5);
    // The value reads as alpha, red, green, blue. Alpha 0x80 is partly transparent but ends up as
    // 255, fully opaque, while alpha 0 below stays fully transparent.
    EXPECT_TRUE(view_->setBackgroundColor(0x80FF0000u));
    EXPECT_EQ(view_->surface()->page()->backgroundColor(), QColor(255, 0, 0, 255));
    EXPECT_TRUE(view_->setBackgroundColor(0x00FF0000u));
    EXPECT_EQ(view_->surface()->page()->backgroundColor().alpha(), 0);
    EXPECT_FALSE(view_->setDevToolsEnabled(true));
    EXPECT_TRUE(view_->setDevToolsEnabled(false));
    EXPECT_FALSE(view_->openDevTools());

    EXPECT_TRUE(view_->suspend());
    EXPECT_FALSE(view_->surface()->page()->isVisible());
    EXPECT_TRUE(view_->resume());
    EXPECT_TRUE(view_->surface()->page()->isVisible());

    view_->loadUrl("https://example.com/");
    ASSERT_TRUE(QTest::qWaitFor([&] { return wasBlocked("navigation", "https://example.com/"); },
                                kBrowserLimitMs));
}

// Six calls give three reports. The two with a zero side report nothing, the three at 400 by 300
// report twice between them although the offset or scale differs, and 640 by 480 reports once.
TEST_F(WebviewTest, SurfaceSizeChangesAreAppliedAndReportedOnce) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> sizes;
    view_->callbacks().onSurfaceSizeChanged = [&](std::uint64_t width, std::uint64_t height) {
        sizes.emplace_back(width, height);
    };
    view_->setSurfaceSize(0, 300, 1.0f, 0, 0);
    view_->setSurfaceSize(400, 0, 1.0f, 0, 0);
    view_->setSurfaceSize(400, 300, 1.0f, 0, 0);
    view_->setSurfaceSize(400, 300, 1.0f, 10.2, 5);
    view_->setSurfaceSize(400, 300, 1.25f, 0, 0);
    view_->setSurfaceSize(640, 480, 1.25f, 0, 0);
    EXPECT_EQ(sizes, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{
                         {400, 300}, {400, 300}, {640, 480}}));
    EXPECT_EQ(view_->surface()->size(), QSize(640, 480));
}

TEST_F(WebviewTest, TheHostKeepsTheOutsideFromChangingTheBrowser) {
    EXPECT_EQ(host_->profile().persistentStoragePath(),
              QDir(root_.path()).filePath(QStringLiteral("profile")));
    EXPECT_FALSE(host_->profile().isOffTheRecord());

    qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "9222");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--remote-debugging-port=9222");
    // The browser already runs without extra switches: asking for others
    // cannot be honoured, asking for the same can.
    EXPECT_EQ(
        WebviewHost::create(*platform_, std::nullopt, std::nullopt, std::string("--disable-gpu")),
        nullptr);
    EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_REMOTE_DEBUGGING"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"));
    // With the variables gone and no switches asked for, a further host can be made while the
    // fixture's own is still alive.
    EXPECT_NE(WebviewHost::create(*platform_, std::nullopt, std::nullopt, std::nullopt), nullptr);
}

} // namespace
} // namespace quorlan::webview
