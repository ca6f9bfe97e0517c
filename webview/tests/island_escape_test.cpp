#include "loopback_listeners.h"
#include "webview_fixture.h"

namespace quorlan::webview {
namespace {

using browser_test::kBrowserLimitMs;
using browser_test::LoopbackListeners;
using browser_test::WebviewTest;

// Tries every kind of request a script can make towards the TCP listener
// and settles once each has failed or succeeded. Paths start with the
// context's name, so each context's reports can be told apart.
constexpr const char *kAttemptsScript = R"(
self.attemptAll = (context, port) => {
    const origin = '127.0.0.1:' + port + '/' + context;
    const settle = (start) => new Promise((done) => {
        try { start(done); } catch (error) { done(); }
    });
    const attempts = [
        settle((done) => fetch('http://' + origin + '/get').then(done, done)),
        settle((done) => fetch('http://' + origin + '/post', {method: 'POST', body: 'answer'})
            .then(done, done)),
        settle((done) => fetch('https://' + origin + '/tls').then(done, done)),
        settle((done) => {
            const request = new XMLHttpRequest();
            request.onloadend = done;
            request.open('GET', 'http://' + origin + '/xhr');
            request.send();
        }),
        settle((done) => {
            const socket = new WebSocket('ws://' + origin + '/socket');
            socket.onopen = socket.onerror = socket.onclose = () => { socket.close(); done(); };
        }),
        settle((done) => {
            const source = new EventSource('http://' + origin + '/events');
            source.onopen = source.onerror = () => { source.close(); done(); };
        }),
    ];
    if (typeof importScripts === 'function') {
        attempts.push(settle((done) => {
            try { importScripts('http://' + origin + '/import.js'); } finally { done(); }
        }));
    }
    return Promise.all(attempts);
};
)";

// Serves as the shared and the dedicated worker; each answers "done" once
// its attempts have settled.
constexpr const char *kWorkerScript = R"(
importScripts('attempts.js');
const run = (reply) => attemptAll(self.name, PORT).then(() => reply('done'));
self.onconnect = (event) => run((message) => event.ports[0].postMessage(message));
self.onmessage = () => run((message) => self.postMessage(message));
)";

// A worker that only opens a WebSocket, for shared workers from a blob and
// a data address.
constexpr const char *kInlineWorker =
    "self.onconnect = (event) => { const socket = new WebSocket('ws://127.0.0.1:PORT/' + "
    "self.name + '/socket'); socket.onopen = socket.onerror = () => "
    "event.ports[0].postMessage('done'); };";

constexpr const char *kWorkersPage = R"(
const report = (message) => window.chrome.webview.postMessage(message);
const inline = `INLINE`;
const shared = (url, name) => {
    try {
        const worker = new SharedWorker(url, {name});
        worker.port.onmessage = () => report(name + ' done');
        worker.onerror = () => report(name + ' failed');
    } catch (error) {
        report(name + ' refused');
    }
};
shared('worker.js', 'shared');
shared(URL.createObjectURL(new Blob([inline], {type: 'text/javascript'})), 'blob');
shared('data:text/javascript,' + encodeURIComponent(inline), 'data');
const dedicated = new Worker('worker.js', {name: 'dedicated'});
dedicated.onmessage = () => report('dedicated done');
dedicated.onerror = () => report('dedicated failed');
dedicated.postMessage('go');
attemptAll('page', PORT).then(() => report('page done'));
const registration = navigator.serviceWorker ? navigator.serviceWorker.register('worker.js')
                                             : Promise.reject(new Error('absent'));
registration.then(() => report('service done'), () => report('service refused'));
)";

QByteArray withPort(const char *script, quint16 port) {
    return QByteArray(script).replace("PORT", QByteArray::number(port));
}

// A shared worker's WebSockets pass no interceptor of this browser, so no
// shared worker may start (the browser itself refuses service workers on the
// island scheme); every request of the page and its dedicated worker is
// refused by the policy.
TEST_F(WebviewTest, EveryRequestOfPagesAndWorkersIsRefusedAndReported) {
    LoopbackListeners listeners;
    write(QStringLiteral("island/attempts.js"), kAttemptsScript);
    write(QStringLiteral("island/worker.js"), withPort(kWorkerScript, listeners.tcpPort()));
    write(QStringLiteral("island/workers.html"),
          "<!doctype html><html><head><script src=\"attempts.js\"></script><script>" +
              withPort(kWorkersPage, listeners.tcpPort())
                  .replace("INLINE", withPort(kInlineWorker, listeners.tcpPort())) +
              "</script></head></html>");
    load(QStringLiteral("workers.html"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return messages_.size() >= 6; }, kBrowserLimitMs))
        << messages_.size() << "\n"
        << reports();
    std::vector<std::string> finished = messages_;
    std::sort(finished.begin(), finished.end());
    EXPECT_EQ(finished, (std::vector<std::string>{R"("blob refused")", R"("data refused")",
                                                  R"("dedicated done")", R"("page done")",
                                                  R"("service refused")", R"("shared refused")"}));

    const std::string port = std::to_string(listeners.tcpPort());
    std::vector<std::pair<std::string, std::string>> refused;
    for (const std::string context : {"page", "dedicated"}) {
        const std::string origin = "127.0.0.1:" + port + "/" + context;
        for (const std::string &url :
             {"http://" + origin + "/get", "http://" + origin + "/post",
              "https://" + origin + "/tls", "http://" + origin + "/xhr",
              "ws://" + origin + "/socket", "http://" + origin + "/events"})
            refused.emplace_back("resource", url);
    }
    refused.emplace_back("resource", "http://127.0.0.1:" + port + "/dedicated/import.js");
    for (const auto &[what, url] : refused) {
        const auto count = std::count_if(blocked_.begin(), blocked_.end(), [&](const auto &entry) {
            return entry.what == what && entry.url.starts_with(url);
        });
        EXPECT_EQ(count, 1) << what << " " << url << "\n" << reports();
    }
    const auto sharedWorkers = [&] {
        return std::count_if(blocked_.begin(), blocked_.end(), [](const auto &entry) {
            return entry.what == "sharedWorker" &&
                   entry.url == "quorlan-island://island.quorlan/workers.html";
        });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return sharedWorkers() >= 3; }, kBrowserLimitMs))
        << reports();
    EXPECT_EQ(sharedWorkers(), 3) << reports();
    EXPECT_EQ(listeners.contacts(), "none");
}

// Every way to a peer connection: the page's own constructors, those of a
// new frame's first document reached through its element and by its index,
// of a frame in the page's markup, of a srcdoc frame, and of a frame written
// into a document the page opened again.
constexpr const char *kWebRtcPage = R"(
const servers = [
    {urls: 'stun:127.0.0.1:UDP_PORT'},
    {urls: 'turn:127.0.0.1:UDP_PORT?transport=udp', username: 'u', credential: 'c'},
    {urls: 'turn:127.0.0.1:TCP_PORT?transport=tcp', username: 'u', credential: 'c'},
];
const offer = (Connection) => new Promise((settled) => {
    try {
        const connection = new Connection({iceServers: servers});
        connection.createDataChannel('answers');
        connection.onicecandidate = (event) => {
            if (!event.candidate)
                settled('gathered');
        };
        connection.createOffer().then((description) => connection.setLocalDescription(description))
            .catch(() => settled('failed'));
    } catch (error) {
        settled('refused');
    }
});
window.addEventListener('load', () => {
    const empty = document.createElement('iframe');
    document.body.appendChild(empty);
    const srcdoc = document.createElement('iframe');
    srcdoc.srcdoc = '<p>frame</p>';
    srcdoc.onload = () => {
        document.body.appendChild(document.createElement('iframe'));
        const indexed = window[window.length - 1];
        const reopened = srcdoc.contentWindow;
        reopened.document.open();
        reopened.document.write('<iframe></iframe>');
        reopened.document.close();
        const tries = [window.RTCPeerConnection, window.webkitRTCPeerConnection,
                       empty.contentWindow.RTCPeerConnection,
                       srcdoc.contentWindow.RTCPeerConnection, indexed.RTCPeerConnection,
                       reopened[0].RTCPeerConnection, markup];
        Promise.all(tries.map((Connection) => offer(Connection)))
            .then((results) => window.chrome.webview.postMessage(results));
    };
    document.body.appendChild(srcdoc);
});
)";

TEST_F(WebviewTest, NoPeerConnectionReachesTheNetwork) {
    LoopbackListeners listeners;
    write(QStringLiteral("island/webrtc.html"),
          "<!doctype html><html><head><script>" +
              QByteArray(kWebRtcPage)
                  .replace("UDP_PORT", QByteArray::number(listeners.udpPort()))
                  .replace("TCP_PORT", QByteArray::number(listeners.tcpPort())) +
              "</script></head><body><iframe></iframe>"
              "<script>const markup = window[0].RTCPeerConnection;</script></body></html>");
    load(QStringLiteral("webrtc.html"));

    const std::vector<nlohmann::json> messages = waitForMessages(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], (nlohmann::json{"refused", "refused", "refused", "refused", "refused",
                                           "refused", "refused"}));
    // Console reports travel apart from page messages and may come later.
    const auto reported = [&] {
        return std::count_if(blocked_.begin(), blocked_.end(), [](const auto &entry) {
            return entry.what == "webrtc" &&
                   entry.url == "quorlan-island://island.quorlan/webrtc.html";
        });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return reported() >= 7; }, kBrowserLimitMs)) << reports();
    EXPECT_EQ(reported(), 7) << reports();
    EXPECT_EQ(listeners.contacts(), "none");
}

// The island page posts "leaving", then takes itself to the target; a page
// that loaded there would post "outside".
constexpr const char *kLeavingPage = R"(
const outside = '<scr' + 'ipt>window.chrome.webview.postMessage("outside")</scr' + 'ipt>';
const targets = {
    blank: 'about:blank',
    data: 'data:text/html,' + encodeURIComponent(outside),
    blob: URL.createObjectURL(new Blob([outside], {type: 'text/html'})),
    srcdoc: 'about:srcdoc',
};
window.chrome.webview.postMessage('leaving');
location.href = targets[location.search.substring(1)];
setTimeout(() => window.chrome.webview.postMessage('stayed'), 200);
)";

TEST_F(WebviewTest, EveryTopLevelNavigationAwayIsRefusedAndReported) {
    writePage(QStringLiteral("leave.html"), kLeavingPage);
    struct Case {
        const char *target;
        const char *reported;
    };
    const Case cases[] = {
        {"blank", "about:blank"},
        {"data", "data:text/html,"},
        {"blob", "blob:quorlan-island://island.quorlan/"},
        {"srcdoc", "about:srcdoc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        messages_.clear();
        blocked_.clear();
        load(QStringLiteral("leave.html?") + QLatin1String(c.target));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return wasBlocked("navigation", c.reported); }, kBrowserLimitMs))
            << reports();
        EXPECT_TRUE(QTest::qWaitFor([&] { return messages_.size() >= 2; }, kBrowserLimitMs));
        EXPECT_EQ(messages_, (std::vector<std::string>{R"("leaving")", R"("stayed")"}));
        EXPECT_TRUE(url_.starts_with("quorlan-island://island.quorlan/leave.html")) << url_;
    }

    // Asked for by the application, the same addresses are refused as well.
    for (const std::string url : {"about:blank", "about:srcdoc", "data:text/html,x"}) {
        SCOPED_TRACE(url);
        blocked_.clear();
        view_->loadUrl(url);
        EXPECT_TRUE(wasBlocked("navigation", url)) << reports();
    }
    EXPECT_TRUE(url_.starts_with("quorlan-island://island.quorlan/leave.html")) << url_;
}

TEST_F(WebviewTest, OnlyTheIslandOriginIsHeard) {
    writePage(QStringLiteral("heard.html"), "window.chrome.webview.postMessage('island');");
    load(QStringLiteral("heard.html"));
    ASSERT_EQ(waitForMessages(1).size(), 1u);

    // A document outside the island, as if it had got past the navigation
    // policy; its bridge works, but the application does not hear it.
    QWebEnginePage *page = view_->surface()->page();
    page->load(QUrl(QStringLiteral("about:blank")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->url() == QUrl(QStringLiteral("about:blank")); },
                                kBrowserLimitMs))
        << reports();
    std::optional<QString> bridge;
    page->runJavaScript(QStringLiteral("window.chrome.webview.postMessage('outside');"
                                       "typeof window.chrome.webview"),
                        [&](const QVariant &result) { bridge = result.toString(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge.has_value(); }, kBrowserLimitMs));
    EXPECT_EQ(*bridge, QStringLiteral("object"));

    // The island is heard again once back; its message comes after any
    // message the outside document had sent.
    load(QStringLiteral("heard.html"));
    ASSERT_EQ(waitForMessages(2).size(), 2u);
    EXPECT_EQ(messages_, (std::vector<std::string>{R"("island")", R"("island")"}));
}

} // namespace
} // namespace quorlan::webview
