/*
 * Runs the host against a fake plug-in at the other end of a messenger link, so both directions
 * can be checked without a browser. The host's calls are recorded by the fake, and the tests
 * answer with plug-in events such as webMessageReceived or processFailed. Events travel through
 * the event loop, so tests use drainUntil before they look at the result. Time is fake as well and
 * moves only when a test advances it. The last tests cover the runtime version query and the
 * factory that picks this host.
 */
#include "island/island_event.h"
#include "island/texture_island_host.h"
#include "webview_client/webview_surface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <event_loop.h>
#include <fake_time.h>
#include <fake_webview_plugin.h>
#include <gtest/gtest.h>

namespace quorlan::island {
namespace {

using namespace std::chrono_literals;
using qn::EncodableList;
using qn::EncodableMap;
using qn::test::await;
using qn::test::drainUntil;

constexpr const char *kReady = R"({"v":1,"t":"ready","build":"b1","protocol":1})";

// The host over the plug-in's channels, with the test playing the plug-in.
class TextureIslandHostTest : public ::testing::Test {
protected:
    // Calls still on their way are answered before the link goes.
    void TearDown() override {
        await(host.dispose());
        qn::test::drainEvents();
    }

    // Names in order of arrival, for tests that care about the sequence and not the arguments.
    std::vector<std::string> viewMethods() const {
        std::vector<std::string> methods;
        for (const qn::MethodCall &call : plugin.viewCalls)
            methods.push_back(call.method);
        return methods;
    }

    // Waits until the host listens to the view's events before sending. A failed assertion here
    // leaves only this helper, so the calling test carries on.
    void pageSays(const char *text) {
        ASSERT_TRUE(drainUntil([&] { return plugin.isListening(); }));
        plugin.sendEvent("webMessageReceived", text);
    }

    // Declared first because the fake and the host are both built on its ends; it is therefore
    // destroyed last.
    qn::MessengerLink link;
    webview_client::test::FakeWebviewPlugin plugin{link.host()};
    qn::TextureRegistrar textures;
    quorlan::test::FakeTime time;
    TextureIslandHost host{IslandKind::content, link.app(), textures, time, time};
};

TEST_F(TextureIslandHostTest, OpensAPluginViewAndComesUpWhenThePageIsReady) {
    await(host.open());
    EXPECT_EQ(plugin.pluginCalls.at(0).method, "initialize");
    // The allowed hosts are set before the page is loaded, so the list is in force from the first
    // request. For the content island it is empty.
    EXPECT_EQ(viewMethods(), (std::vector<std::string>{"setAllowedResourceHosts", "loadUrl"}));
    EXPECT_EQ(plugin.viewCalls[0].arguments, qn::EncodableValue(EncodableList{}));
    EXPECT_EQ(plugin.viewCalls[1].arguments,
              qn::EncodableValue("quorlan-island://island.quorlan/content.html"));
    pageSays(kReady);
    ASSERT_TRUE(drainUntil([&] { return host.state() == IslandHostState::ready; }));
    // Sent once the page is ready: a late load error still shows up as the host's problem, with
    // its code turned into a name.
    plugin.sendEvent("onLoadError", 10);
    ASSERT_TRUE(drainUntil([&] { return host.problem().value().has_value(); }));
    EXPECT_EQ(*host.problem().value(), "load error: connectionReset");
}

TEST_F(TextureIslandHostTest, ARendererCrashRestartsInANewPluginView) {
    await(host.open());
    pageSays(kReady);
    ASSERT_TRUE(drainUntil([&] { return host.state() == IslandHostState::ready; }));
    plugin.sendEvent("processFailed", EncodableMap{{"kind", 1}, {"reason", 3}, {"exitCode", 9}});
    // The fake's first view has texture 7 and the next one 8, so an 8 proves that a new view was
    // made and not the old one reloaded.
    ASSERT_TRUE(drainUntil([&] { return plugin.lastTextureId() == 8; }));
    ASSERT_TRUE(drainUntil([&] { return host.state() == IslandHostState::loading; }));
    // The old view was released on the plug-in.
    bool disposedOld = false;
    // Searches all calls instead of expecting a position, so the test does not depend on whether
    // the old view goes before or after the new one is made.
    for (const qn::MethodCall &call : plugin.pluginCalls)
        disposedOld |=
            call.method == "dispose" && call.arguments == qn::EncodableValue(std::int64_t{7});
    EXPECT_TRUE(disposedOld);
}

TEST_F(TextureIslandHostTest, APageThatStaysSilentFails) {
    await(host.open());
    time.advance(15s);
    EXPECT_EQ(host.state(), IslandHostState::crashed);
}

TEST_F(TextureIslandHostTest, AFailedPluginStartIsTheHostsStartFailure) {
    // Must be set before open, which is what sends the initialize call.
    plugin.initializeError = qn::MethodError{"environment_creation_failed", "no engine", {}};
    // The failure is reported twice: open throws, and the host also keeps the crashed state and a
    // problem text for those who only watch it.
    EXPECT_ANY_THROW(await(host.open()));
    EXPECT_EQ(host.state(), IslandHostState::crashed);
    ASSERT_TRUE(host.problem().value().has_value());
    EXPECT_TRUE(host.problem().value()->startsWith("the island could not start: "));
}

TEST_F(TextureIslandHostTest, TheViewShowsTheTextureWithoutAHandCursor) {
    await(host.open());
    QWidget window;
    QWidget *view = host.buildView(&window);
    // The widget from buildView is a container; the surface that shows the texture is found among
    // its descendants.
    auto *surface = view->findChild<webview_client::WebviewSurface *>();
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(drainUntil([&] { return plugin.isListening(); }));
    // The text cursor comes first so that the arrow after click is a real change and not just the
    // default shape.
    plugin.sendEvent("cursorChanged", "text");
    ASSERT_TRUE(drainUntil([&] { return surface->cursor().shape() == Qt::IBeamCursor; }));
    plugin.sendEvent("cursorChanged", "click");
    ASSERT_TRUE(drainUntil([&] { return surface->cursor().shape() == Qt::ArrowCursor; }));
    await(host.dispose());
    // The surface went with its view.
    EXPECT_EQ(view->findChild<webview_client::WebviewSurface *>(), nullptr);
}

TEST_F(TextureIslandHostTest, RuntimeVersionNeverFails) {
    EXPECT_EQ(await(TextureIslandHost::runtimeVersion(link.app())), "120.0.6099.272");
    // Nothing answers at the other end of this link, and the query must turn that into nullopt
    // instead of an exception.
    qn::MessengerLink bare;
    EXPECT_EQ(await(TextureIslandHost::runtimeVersion(bare.app())), std::nullopt);
}

TEST(TextureHostMakersTest, TheFactoryMakesThePluginHostOnLinux) {
    QTemporaryDir folder;
    // An empty file will do, because the host is made but never opened.
    QFile page(QDir(folder.path()).filePath("content.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    qn::MessengerLink link;
    qn::TextureRegistrar textures;
    quorlan::test::FakeTime time;
    IslandHostFactoryDeps deps{time, folder.path(),
                               textureHostMakers(link.app(), textures, time, time)};
    // Environment and platform are passed in, so the choice does not follow the machine the test
    // runs on.
    const IslandHostMaker make =
        islandHostFactory(std::move(deps), QProcessEnvironment(), IslandPlatform::linuxDesktop);
    const std::unique_ptr<IslandHost> host = make(IslandKind::desmos);
    EXPECT_NE(dynamic_cast<TextureIslandHost *>(host.get()), nullptr);
    EXPECT_EQ(host->kind(), IslandKind::desmos);
}

} // namespace
} // namespace quorlan::island
