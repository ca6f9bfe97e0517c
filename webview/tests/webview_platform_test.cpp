/*
 * Checks the default and the explicitly given island folder, and that the default user data folder
 * follows the environment.
 */
#include "webview_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace quorlan::webview {
namespace {

TEST(WebviewPlatformTest, ValidOnTheUiThreadOfAWidgetsApplication) {
    const WebviewPlatform platform;
    EXPECT_TRUE(platform.isValid());
    EXPECT_EQ(platform.islandFolder(),
              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/island")));
    EXPECT_EQ(WebviewPlatform(QStringLiteral("/x/island")).islandFolder(), "/x/island");
}

TEST(WebviewPlatformTest, DefaultUserDataFolderLivesUnderTheDataHome) {
    // Set before the call so that the result is built on this path. EXPECT, unlike ASSERT, lets a
    // mismatch still reach the unset below.
    qputenv("XDG_DATA_HOME", "/tmp/quorlan-data-home");
    EXPECT_EQ(WebviewPlatform::defaultUserDataFolder(),
              std::optional<QString>(QStringLiteral("/tmp/quorlan-data-home/Quorlan/wv2")));
    qunsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace quorlan::webview
