/*
 * Checks how a URL path is turned into a file below one served folder, using real files and
 * symbolic links in a temporary directory. The fixture builds that tree before each test, with a
 * file outside the served folder as well, so that a path leading out has something to reach. The
 * tests then construct a resolver on a folder and compare the status that resolve returns. Found
 * comes with the canonical path of the file, Refused with an empty path, and NotFound covers
 * missing files and folders.
 */
#include "island_file_resolver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string_view>

namespace quorlan::webview {
namespace {

using Status = IslandFileResolver::Status;

class IslandFileResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        QDir root(root_.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("island/fonts")));
        ASSERT_TRUE(root.mkpath(QStringLiteral("island/sub")));
        write(QStringLiteral("island/content.html"));
        write(QStringLiteral("island/fonts/geist.woff2"));
        write(QStringLiteral("island/a b.js"));
        // The name is literally six characters, percent signs included. It exists so that a path
        // decoded once finds a file, while one decoded twice would turn into "..".
        write(QStringLiteral("island/%2e%2e"));
        write(QStringLiteral("secret.txt"));
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("secret.txt")),
                                root.filePath(QStringLiteral("island/leak.txt"))));
        // A link to a folder, pointing at the parent of the island: "island/up/secret.txt"
        // therefore names an existing file, though the path contains no "..".
        ASSERT_TRUE(QFile::link(root_.path(), root.filePath(QStringLiteral("island/up"))));
        // This link's target stays inside the island, so it is served, under the path of
        // content.html and not its own.
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("island/content.html")),
                                root.filePath(QStringLiteral("island/inside.html"))));
        island_ = root.filePath(QStringLiteral("island"));
    }

    // A failed assertion here leaves just this helper, and the caller carries on. During SetUp it
    // still counts as fatal, so the test body is not run.
    void write(const QString &relative) {
        QFile file(QDir(root_.path()).filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    // Resolves links in the expected path too, so the comparison holds even where the temporary
    // directory is itself reached through a link.
    QString islandFile(const QString &relative) const {
        return QFileInfo(QDir(island_).filePath(relative)).canonicalFilePath();
    }

    QTemporaryDir root_;
    QString island_;
};

TEST_F(IslandFileResolverTest, ServesFilesInsideTheFolder) {
    const IslandFileResolver resolver(island_);
    struct Case {
        const char *path;
        const char *file;
    };
    // Empty and "." segments drop out, so "//fonts//./geist.woff2" becomes "fonts/geist.woff2".
    // Escapes may stand for ordinary letters: "%66" is "f".
    const Case cases[] = {
        {"/content.html", "content.html"},
        {"/fonts/geist.woff2", "fonts/geist.woff2"},
        {"//fonts//./geist.woff2", "fonts/geist.woff2"},
        {"/a%20b.js", "a b.js"},
        {"/%66onts/geist.woff2", "fonts/geist.woff2"},
        // Decoded once: "%252e%252e" is the file named "%2e%2e", not "..".
        {"/%252e%252e", "%2e%2e"},
        {"/inside.html", "content.html"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const IslandFileResolver::Result result = resolver.resolve(c.path);
        EXPECT_EQ(result.status, Status::Found);
        EXPECT_EQ(result.filePath, islandFile(QString::fromUtf8(c.file)));
    }
}

TEST_F(IslandFileResolverTest, RefusesEveryWayOut) {
    const IslandFileResolver resolver(island_);
    // "/fonts/.." would land on the island folder itself and is refused all the same, so a ".."
    // counts wherever it leads. The list also covers NUL characters, bytes that are not UTF-8,
    // links leading out and paths without the leading slash.
    const char *const refused[] = {
        "/../secret.txt",
        "/fonts/../../secret.txt",
        "/%2e%2e/secret.txt",
        "/%2E%2E/secret.txt",
        "/..%2fsecret.txt",
        "/fonts/..",
        "/content.html%00.png",
        "/%00",
        "/leak.txt",
        "/up/secret.txt",
        "/%ff%fe.html",
        "content.html",
        "",
    };
    for (const char *path : refused) {
        SCOPED_TRACE(path);
        const IslandFileResolver::Result result = resolver.resolve(path);
        EXPECT_EQ(result.status, Status::Refused);
        EXPECT_TRUE(result.filePath.isEmpty());
    }
}

TEST_F(IslandFileResolverTest, RefusesInvalidPercentEscapes) {
    // Decoded leniently, each of these would name "g.html" or "g.html%".
    write(QStringLiteral("island/g.html"));
    write(QStringLiteral("island/g.html%"));
    const IslandFileResolver resolver(island_);
    using namespace std::string_view_literals;
    // The sv suffix keeps the length of each literal. As a plain C string, "/%\0g.html" would end
    // at its NUL and test no more than "/%".
    const std::string_view refused[] = {
        "/%4g.html"sv, "/%zz"sv,       "/%g4"sv,       "/g.html%"sv,
        "/g.html%6"sv, "/%\0g.html"sv, "/%%67.html"sv, "/g.html%\0"sv,
    };
    for (const std::string_view path : refused) {
        SCOPED_TRACE(testing::PrintToString(std::string(path)));
        const IslandFileResolver::Result result = resolver.resolve(path);
        EXPECT_EQ(result.status, Status::Refused);
        EXPECT_TRUE(result.filePath.isEmpty());
    }
    // The counterpart with valid escapes: "%67" gives "g" and "%25" gives "%", so the files
    // written above are reachable and the refusals come from the escapes alone.
    EXPECT_EQ(resolver.resolve("/%67.html").status, Status::Found);
    EXPECT_EQ(resolver.resolve("/g.html%25").status, Status::Found);
}

TEST_F(IslandFileResolverTest, MissingFilesAndFoldersAreNotFound) {
    const IslandFileResolver resolver(island_);
    // "/" and "/%2e" both name the island folder itself. A folder inside the bounds is NotFound,
    // not Refused.
    for (const char *path : {"/", "/missing.html", "/fonts", "/sub/", "/%2e"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(resolver.resolve(path).status, Status::NotFound);
    }
    const IslandFileResolver absent(QDir(root_.path()).filePath(QStringLiteral("none")));
    EXPECT_EQ(absent.resolve("/content.html").status, Status::NotFound);
}

TEST_F(IslandFileResolverTest, AFolderThatIsItselfALinkStillServesItsFiles) {
    // Whether a file lies inside must be judged by the folder's real location. Measured against
    // the link's own path, the canonical path of content.html would seem to lie outside.
    const QString linked = QDir(root_.path()).filePath(QStringLiteral("linked-island"));
    ASSERT_TRUE(QFile::link(island_, linked));
    const IslandFileResolver resolver(linked);
    EXPECT_EQ(resolver.resolve("/content.html").status, Status::Found);
    EXPECT_EQ(resolver.resolve("/leak.txt").status, Status::Refused);
}

} // namespace
} // namespace quorlan::webview
