/*
 * Tests how the application picks the kind of host that shows an island. The decision is checked
 * first by itself, as a table of flags and expected modes, and then through islandHostFactory,
 * which takes the page folder and the environment and returns a maker to be called once for each
 * island. The fixture passes in plug-in makers that note their name and build fake hosts, so a
 * test sees which one was asked for without starting a browser.
 */
#include "fake_time.h"
#include "island/fake_island_host.h"
#include "island/island_host_factory.h"
#include "island/unavailable_island_host.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace quorlan::island {
namespace {

// Test mode wins even when the pages and every plug-in host are there. Otherwise each platform
// looks at its own flag: webview on Linux, texture on Windows, macos on macOS. Windows with
// webview true but texture false is therefore unavailable, and so are Linux and macOS without the
// pages.
TEST(IslandHostFactoryTest, ChoosesTheModeByTestModePlatformPluginAndPages) {
    struct Row {
        const char *name;
        IslandHostChoice choice;
        IslandHostMode mode;
    };
    using P = IslandPlatform;
    using M = IslandHostMode;
    // testMode, platform, pages, webview, texture, macos
    const Row rows[] = {
        {"test mode on Linux", {true, P::linuxDesktop, true, true, true, true}, M::fake},
        {"test mode without pages or plug-in",
         {true, P::linuxDesktop, false, false, false, false},
         M::fake},
        {"test mode on Windows", {true, P::windows, true, true, true, true}, M::fake},
        {"test mode on macOS", {true, P::macos, false, false, false, false}, M::fake},
        {"Linux", {false, P::linuxDesktop, true, true, true, false}, M::webview},
        {"Linux without the plug-in",
         {false, P::linuxDesktop, true, false, true, false},
         M::unavailable},
        {"Linux without the pages",
         {false, P::linuxDesktop, false, true, true, false},
         M::unavailable},
        {"Windows", {false, P::windows, true, true, true, false}, M::texture},
        {"Windows without the plug-in",
         {false, P::windows, true, true, false, false},
         M::unavailable},
        {"macOS", {false, P::macos, true, true, true, true}, M::macos},
        {"macOS without its host", {false, P::macos, true, true, true, false}, M::unavailable},
        {"macOS without the pages", {false, P::macos, false, true, true, true}, M::unavailable},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Compares the names and not the enum values, so a failure prints modes that can be read.
        EXPECT_STREQ(islandHostModeName(chooseIslandHostMode(row.choice)),
                     islandHostModeName(row.mode));
    }
}

class IslandHostFactoryMakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // Opening the file for writing creates it. It stays empty, as no test here loads the page.
        QFile page(QDir(folder_.path()).filePath(QStringLiteral("content.html")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    }

    // Makers standing in for the plug-in's hosts: each records its name.
    WebviewHostMakers pluginHosts() {
        WebviewHostMakers makers;
        // Captures the fixture, so these makers must not be called after the test that built them
        // has ended.
        makers.webview = [this](IslandKind kind) -> std::unique_ptr<IslandHost> {
            made_ += "webview ";
            return std::make_unique<FakeIslandHost>(kind, time_);
        };
        makers.texture = [this](IslandKind kind) -> std::unique_ptr<IslandHost> {
            made_ += "texture ";
            return std::make_unique<FakeIslandHost>(kind, time_);
        };
        return makers;
    }

    IslandHostFactoryDeps deps(QString folder) {
        return IslandHostFactoryDeps{time_, std::move(folder), pluginHosts()};
    }

    // Starts from an empty environment, so a variable set on the test machine cannot change the
    // result. The flag decides whether the test mode variable exists at all; its value may be
    // empty.
    static QProcessEnvironment environment(bool testMode, const QString &value = {}) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), QStringLiteral("/home/student"));
        if (testMode)
            env.insert(QString::fromLatin1(kToolkitTestModeVariable), value);
        return env;
    }

    test::FakeTime time_;
    QTemporaryDir folder_;
    // Names of the plug-in makers in the order of their calls, each followed by a blank. Empty
    // means that none was called.
    std::string made_;
};

TEST_F(IslandHostFactoryMakerTest, TheTestModeVariableEvenEmptyGivesFakesForBothKinds) {
    // The variable is present with an empty value, and its presence alone must count. The Windows
    // makers are available too, so without test mode this would give the texture host.
    const auto maker =
        islandHostFactory(deps(folder_.path()), environment(true, {}), IslandPlatform::windows);
    for (const auto kind : {IslandKind::content, IslandKind::desmos}) {
        const auto host = maker(kind);
        ASSERT_NE(dynamic_cast<FakeIslandHost *>(host.get()), nullptr);
        EXPECT_EQ(host->kind(), kind);
    }
    // The cast above is not enough, because the plug-in makers return fakes as well. The empty
    // record shows that none of them ran.
    EXPECT_EQ(made_, "");
}

TEST_F(IslandHostFactoryMakerTest, LinuxUsesTheWebviewHostAndWindowsTheTextureHost) {
    const auto linuxMaker =
        islandHostFactory(deps(folder_.path()), environment(false), IslandPlatform::linuxDesktop);
    const auto windowsMaker =
        islandHostFactory(deps(folder_.path()), environment(false), IslandPlatform::windows);
    // The order of these two calls fixes the order of the names in the record.
    const auto content = linuxMaker(IslandKind::content);
    const auto calculator = windowsMaker(IslandKind::desmos);
    EXPECT_EQ(made_, "webview texture ");
    EXPECT_EQ(content->kind(), IslandKind::content);
    EXPECT_EQ(calculator->kind(), IslandKind::desmos);
}

TEST_F(IslandHostFactoryMakerTest, WithoutThePluginOrThePagesEveryIslandIsUnavailable) {
    auto noPlugin = deps(folder_.path());
    // Clearing the makers acts out a missing plug-in while the pages stay in place; the second
    // maker below has the plug-in but a folder that does not exist.
    noPlugin.webviewHosts = {};
    const auto withoutPlugin =
        islandHostFactory(std::move(noPlugin), environment(false), IslandPlatform::linuxDesktop);
    const auto withoutPages = islandHostFactory(deps(folder_.path() + QStringLiteral("/missing")),
                                                environment(false), IslandPlatform::linuxDesktop);
    for (const auto kind : {IslandKind::content, IslandKind::desmos}) {
        // The temporary host lives until the end of the full expression, long enough for the cast,
        // and only the comparison with null uses its pointer.
        EXPECT_NE(dynamic_cast<UnavailableIslandHost *>(withoutPlugin(kind).get()), nullptr);
        EXPECT_NE(dynamic_cast<UnavailableIslandHost *>(withoutPages(kind).get()), nullptr);
    }
    EXPECT_EQ(made_, "");
}

TEST_F(IslandHostFactoryMakerTest, EveryCallMakesANewHost) {
    const auto maker =
        islandHostFactory(deps(folder_.path()), environment(true), IslandPlatform::linuxDesktop);
    const auto first = maker(IslandKind::content);
    const auto second = maker(IslandKind::content);
    EXPECT_NE(first.get(), second.get());
}

TEST_F(IslandHostFactoryMakerTest, TheEnvironmentIsReadOnceWhenTheFactoryRuns) {
    const QByteArray variable(kToolkitTestModeVariable);
    // qgetenv gives an empty array both for an unset variable and for an empty one, so whether it
    // was set has to be asked separately.
    const QByteArray saved = qgetenv(variable.constData());
    const bool wasSet = qEnvironmentVariableIsSet(variable.constData());

    qputenv(variable.constData(), "1");
    const auto maker = islandHostFactory(deps(folder_.path()));
    // Removed before the first host is made: a maker that read the environment on each call would
    // no longer give a fake.
    qunsetenv(variable.constData());
    const auto host = maker(IslandKind::content);
    EXPECT_NE(dynamic_cast<FakeIslandHost *>(host.get()), nullptr);

    // Nothing to restore otherwise, since the variable has already been removed above.
    if (wasSet)
        qputenv(variable.constData(), saved);
}

} // namespace
} // namespace quorlan::island
