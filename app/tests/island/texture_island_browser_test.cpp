// A content island on the real web view plug-in, reached only through its
// channels: the page comes up, messages go both ways in order, and the
// renderer's loss restarts the page.
#include "island/island_event.h"
#include "island/qn_webview2_island_webview.h"
#include "island/texture_island_host.h"
#include "island_messages.h"
#include "webview_plugin.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <csignal>
#include <fake_time.h>
#include <gtest/gtest.h>
#include <optional>
#include <qcoro/qcorotask.h>
#include <qn/toolkit/engine.h>
#include <qn/toolkit/texture_registrar.h>

namespace quorlan::island {
namespace {

// Applies to each wait on its own, so a test with several waits can take a multiple of it before
// it fails.
constexpr int kBrowserLimitMs = 30000;

// The page says ready, then answers each "selection.get" with a
// "split.changed" carrying the request number, so the order shows.
constexpr const char *kContentPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><script>
const send = (message) => window.chrome.webview.postMessage(message);
window.chrome.webview.addEventListener('message', (event) => {
    if (event.data.t === 'selection.get')
        send({v: 1, t: 'split.changed', split: event.data.req});
});
send({v: 1, t: 'ready', build: 'browser-test', protocol: 1});
</script></head><body style="background:#2a6"><h1>island</h1></body></html>
)";

// Loads, and never says ready.
constexpr const char *kSilentPage = R"(<!doctype html>
<html><head><meta charset="utf-8"></head><body><h1>silent</h1></body></html>
)";

// Runs the event loop until the task has finished and hands back its value, or nullopt when the
// limit passes first. When T is itself an optional, the result is nested: the outer level says
// whether the task finished, the inner one what it returned.
template <typename T> std::optional<T> wait(QCoro::Task<T> task) {
    std::optional<T> value;
    bool done = false;
    // The closure is a temporary that is gone after this statement, while the coroutine may resume
    // later. Everything is therefore passed as a parameter, which the coroutine frame keeps, and
    // nothing is captured.
    [](QCoro::Task<T> task, std::optional<T> &value, bool &done) -> QCoro::Task<> {
        value = co_await std::move(task);
        // Set after the value is stored, so the waiting loop cannot see done with the value still
        // empty.
        done = true;
    }(std::move(task), value, done);
    // Blocking without an event loop would not do: the awaited work needs events to be processed
    // before it can resume.
    if (!QTest::qWaitFor([&] { return done; }, kBrowserLimitMs))
        return std::nullopt;
    return value;
}

// The form for tasks without a value; the result only says whether the task finished within the
// limit.
bool wait(QCoro::Task<> task) {
    bool done = false;
    [](QCoro::Task<> task, bool &done) -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    }(std::move(task), done);
    return QTest::qWaitFor([&] { return done; }, kBrowserLimitMs);
}

// The browser runs on real time; the host's ready time-out on fake time.
class TextureIslandBrowserTest : public ::testing::Test {
protected:
    // Called from SetUp rather than from the constructor, so an override in a derived fixture
    // takes effect.
    virtual const char *pageText() const { return kContentPage; }

    // The page is on disk and the plug-in registered before the host exists, and the view is in a
    // shown window before a test opens the host. Opening is left to each test, because some need
    // to post first.
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        QDir root(root_.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("island")));
        QFile page(root.filePath(QStringLiteral("island/content.html")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(pageText());
        page.close();
        engine_.emplace(root_.path(), QStringList());
        // The plug-in gets the same folder that the page was just written to.
        webview::WebviewPlugin::registerWithRegistrar(
            engine_->registrarFor(QStringLiteral("qn_webview2")),
            root.filePath(QStringLiteral("island")));
        // The fake time fills both time parameters, so the host's time-out cannot run out by
        // itself while the real browser is slow to start.
        host_.emplace(IslandKind::content, engine_->appMessenger(), engine_->textureRegistrar(),
                      time_, time_);
        QObject::connect(&*host_, &IslandHost::eventEmitted,
                         [this](const IslandEvent &event) { events_.push_back(event.text()); });
        window_.resize(640, 480);
        view_ = host_->buildView(&window_);
        view_->setGeometry(0, 0, 640, 480);
        window_.show();
    }

    void TearDown() override {
        if (host_) {
            // Disposal is asynchronous and needs the engine's channels, so it is waited for before
            // the host, and then the engine, is destroyed. The host may be empty here if an
            // assertion ended SetUp early.
            EXPECT_TRUE(wait(host_->dispose()));
        }
        host_.reset();
        engine_.reset();
    }

    bool waitForState(IslandHostState state) {
        return QTest::qWaitFor([&] { return host_->state() == state; }, kBrowserLimitMs);
    }

    std::vector<std::string> splits() const {
        std::vector<std::string> seen;
        for (const std::string &event : events_) {
            if (event == "IslandMessageEvent(split.changed)")
                seen.push_back(event);
        }
        return seen;
    }

    QTemporaryDir root_;
    std::optional<qn::Engine> engine_;
    quorlan::test::FakeTime time_;
    // Borrows the engine's messenger and registrar and the fake time, so it is declared after them
    // and destroyed before them.
    std::optional<TextureIslandHost> host_;
    std::vector<std::string> events_;
    QWidget window_;
    QWidget *view_ = nullptr;
};

TEST_F(TextureIslandBrowserTest, PageComesUpMessagesGoBothWaysInOrderAndARendererLossRestarts) {
    // The page echoes each request number as a split, so the values 1, 2, 3 show that each message
    // arrived and that the order held both ways.
    std::vector<double> answers;
    QObject::connect(&*host_, &IslandHost::eventEmitted, [&](const IslandEvent &event) {
        // The type check must come first, as it is what makes the static_cast in the next line
        // valid.
        if (event.isMessageOfType(SplitChangedMessage::kType))
            answers.push_back(static_cast<const SplitChangedMessage &>(*event.message()).split());
    });
    // Posted before the page is ready: kept, then delivered in order.
    host_->post(std::make_shared<SelectionGetMessage>(1));
    host_->post(std::make_shared<SelectionGetMessage>(2));
    ASSERT_TRUE(wait(host_->open()));
    ASSERT_TRUE(waitForState(IslandHostState::ready))
        << host_->problem().value().value_or("").toStdString();
    host_->post(std::make_shared<SelectionGetMessage>(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 3; }, kBrowserLimitMs));
    EXPECT_EQ(answers, (std::vector<double>{1, 2, 3}));

    // The outer optional is empty on a time-out, the inner one when there was nothing to capture.
    const std::optional<std::optional<QByteArray>> preview = wait(host_->capturePreview());
    ASSERT_TRUE(preview && *preview);
    EXPECT_FALSE(QImage::fromData(**preview, "PNG").isNull());
    // A hidden page draws nothing to capture.
    ASSERT_TRUE(wait(host_->setVisible(false)));
    const std::optional<std::optional<QByteArray>> hidden = wait(host_->capturePreview());
    // The call itself must still finish; only its inner result is empty.
    ASSERT_TRUE(hidden);
    EXPECT_EQ(*hidden, std::nullopt);
    ASSERT_TRUE(wait(host_->setVisible(true)));

    // The renderer goes (the test's only reach into the browser): the host
    // restarts the page in a new view.
    IslandWebview *first = host_->webview();
    // The host does not expose the browser widget. The way there goes from the controller's
    // texture id to the surface registered under that id.
    const std::int64_t texture =
        static_cast<QnWebview2IslandWebview *>(first)->controller().textureId();
    auto *browser = qobject_cast<QWebEngineView *>(engine_->textureRegistrar().surface(texture));
    ASSERT_NE(browser, nullptr);
    const qint64 renderer = browser->page()->renderProcessPid();
    // Must hold before the kill: a pid of 0 would send the signal to the test's own process group.
    ASSERT_GT(renderer, 0);
    ::kill(static_cast<pid_t>(renderer), SIGKILL);
    // From here on first serves only for comparison, since the restart replaces the view it
    // pointed to. The state is then waited for separately, because a new view does not yet mean a
    // ready page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host_->webview() != first; }, kBrowserLimitMs));
    ASSERT_TRUE(waitForState(IslandHostState::ready));
    // Only the start of the text is matched, which leaves the details of the process failure open.
    EXPECT_TRUE(std::any_of(events_.begin(), events_.end(), [](const std::string &event) {
        return event.starts_with("IslandCrashedEvent(WebviewProcessFailure(");
    }));
}

class SilentIslandBrowserTest : public TextureIslandBrowserTest {
protected:
    const char *pageText() const override { return kSilentPage; }
};

// Real time carries the page load and fake time the time-out, so the test shows the 15 s limit
// without waiting for it.
TEST_F(SilentIslandBrowserTest, APageThatNeverSaysReadyFailsTheHost) {
    ASSERT_TRUE(wait(host_->open()));
    auto &controller = static_cast<QnWebview2IslandWebview *>(host_->webview())->controller();
    bool loaded = false;
    QObject::connect(&controller, &webview_client::WebviewController::loadingStateChanged,
                     [&](webview_client::LoadingState state) {
                         // Keeps the flag once navigation has completed, whatever state is
                         // reported afterwards.
                         loaded |= state == webview_client::LoadingState::navigationCompleted;
                     });
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, kBrowserLimitMs));
    // A completed load is not enough to leave loading; the host waits for the page's own message.
    EXPECT_EQ(host_->state(), IslandHostState::loading);
    // The time-out takes effect inside the call, so the state is read without running the event
    // loop.
    time_.advance(WebviewIslandHost::kReadyTimeout);
    EXPECT_EQ(host_->state(), IslandHostState::crashed);
    EXPECT_EQ(host_->problem().value(),
              QStringLiteral("the island page did not say ready within 15 s"));
}

} // namespace
} // namespace quorlan::island
