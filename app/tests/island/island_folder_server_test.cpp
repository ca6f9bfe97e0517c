/*
 * Tests the HTTP server that serves one folder to the island pages, at three levels: whole
 * exchanges over a loopback socket, the mapping of a request target to a path, and the choice of a
 * content type. The fixture fills a temporary folder, places a file just outside the served part
 * and starts a new server for each test. Requests are written as raw bytes, so malformed heads and
 * odd targets reach the server unchanged. Waiting is done with drainUntil on the state of the
 * client's socket.
 */
#include "event_loop.h"
#include "island/island_content_type.h"
#include "island/island_folder_path.h"
#include "island/island_folder_server.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>

namespace quorlan::island {
namespace {

// One answer as it came off the wire.
struct RawReply {
    // Stays 0 when no complete head arrived, so it cannot match an expected status by chance.
    int status = 0;
    std::map<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    // The server closed the connection after its answer.
    bool closed = false;

    // A missing header and one with an empty value both give an empty array. The name must be
    // passed in lower case, as the keys are stored that way.
    QByteArray header(const QByteArray &name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? QByteArray() : found->second;
    }
};

// Sends `request` as written and reads until the server closes.
RawReply exchange(quint16 port, const QByteArray &request) {
    QTcpSocket socket;
    QByteArray received;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                     [&] { received += socket.readAll(); });
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    if (!qn::test::drainUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
        throw std::runtime_error("no connection");
    socket.write(request);
    RawReply reply;
    // The closed connection marks the end of the answer, not Content-Length. If the server kept
    // the connection open, the wait would fail and closed would stay false.
    reply.closed =
        qn::test::drainUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; });
    // Collects bytes that are still buffered after the last readyRead.
    received += socket.readAll();

    // Without the blank line there is no full head: the status stays 0 and the body empty, but
    // closed is still reported.
    const auto headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return reply;
    // Splitting at the line feed leaves a carriage return at the end of a header line, which
    // trimmed removes. In a status line such as HTTP/1.1 404 Not Found, part 1 is 404; with no
    // such part, value gives an empty array and the status becomes 0.
    const auto lines = received.first(headEnd).split('\n');
    reply.status = lines[0].split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto colon = lines[i].indexOf(':');
        reply.headers[lines[i].first(colon).trimmed().toLower()] =
            lines[i].mid(colon + 1).trimmed();
    }
    // Skips the four bytes of the two line ends that close the head.
    reply.body = received.mid(headEnd + 4);
    return reply;
}

// The target goes into the request line as it stands, with no escaping or tidying, which lets the
// tests send dot segments and broken percent escapes.
RawReply get(quint16 port, const QByteArray &target, const QByteArray &method = "GET") {
    return exchange(port, method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

// Creates the parent folders first, because QFile does not. A short write throws, so no test goes
// on with half a file.
void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

class IslandFolderServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        island_ = root_.filePath(QStringLiteral("island"));
        writeFile(island_ + "/index.html", "<p>home</p>");
        writeFile(island_ + "/content.html", "<p>content</p>");
        writeFile(island_ + "/lib/index.html", "<p>lib</p>");
        // The hex escape ends before P, which is not a hex digit, so the file holds four bytes.
        // The mixed case shows that the path keeps its case while the extension is matched in any
        // case.
        writeFile(island_ + "/img/Logo.PNG", "\x89PNG");
        writeFile(island_ + "/a b.js", "let x;");
        writeFile(island_ + "/data.bin", "raw");
        // Lies beside the served folder, so only a request that gets out of the folder could
        // return it.
        writeFile(root_.filePath(QStringLiteral("secret.txt")), "secret");
        ASSERT_TRUE(
            QFile::link(root_.filePath(QStringLiteral("secret.txt")), island_ + "/link.html"));
        // The server needs an existing folder, which the first writeFile call has made.
        server_ = IslandFolderServer::start(island_);
    }

    // Declared before server_, so the server is destroyed first and the folder is removed after
    // it.
    QTemporaryDir root_;
    QString island_;
    std::unique_ptr<IslandFolderServer> server_;
};

TEST_F(IslandFolderServerTest, ServesTheFolderOnTheLoopback) {
    EXPECT_EQ(server_->baseUri().toString(),
              QStringLiteral("http://127.0.0.1:%1/").arg(server_->port()));
    EXPECT_EQ(server_->folder(), QDir::cleanPath(island_));

    struct Row {
        const char *target;
        const char *body;
        const char *contentType;
    };
    // A query takes no part in finding the file, a target that ends in a slash gets that folder's
    // index.html, and %20 is decoded to the blank in the file name. An unknown extension is still
    // served, as plain bytes.
    const Row rows[] = {
        {"/", "<p>home</p>", "text/html; charset=utf-8"},
        {"/content.html", "<p>content</p>", "text/html; charset=utf-8"},
        {"/content.html?mode=practice", "<p>content</p>", "text/html; charset=utf-8"},
        {"/lib/", "<p>lib</p>", "text/html; charset=utf-8"},
        {"/img/Logo.PNG", "\x89PNG", "image/png"},
        {"/a%20b.js", "let x;", "text/javascript; charset=utf-8"},
        {"/data.bin", "raw", "application/octet-stream"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.target);
        const auto reply = get(server_->port(), row.target);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, QByteArray(row.body));
        EXPECT_EQ(reply.header("content-type"), QByteArray(row.contentType));
        // Counts bytes up to the terminating zero: 11 for the home page and 4 for the image.
        EXPECT_EQ(reply.header("content-length"), QByteArray::number(qstrlen(row.body)));
        EXPECT_EQ(reply.header("cache-control"), "no-store");
        EXPECT_EQ(reply.header("x-content-type-options"), "nosniff");
        EXPECT_TRUE(reply.closed);
    }
}

TEST_F(IslandFolderServerTest, RefusesWhatIsNotAFileInsideTheFolder) {
    // The targets cover a missing file, climbing out with plain and with encoded dots, an encoded
    // zero byte, broken escapes, bytes that are not UTF-8, a link that leads outside, a folder
    // named without its slash and a folder without an index.html. They all get the same empty 404,
    // so a file outside looks just like a missing one.
    const char *targets[] = {
        "/missing.html",
        "/../secret.txt",
        "/lib/../../secret.txt",
        "/%2e%2e/secret.txt",
        "/%2E%2E%2Fsecret.txt",
        "/content.html%00.png",
        "/bad%zzescape",
        "/trailing%2",
        "/%ff%fe",
        "/link.html",
        "/lib",
        "/img/",
    };
    for (const auto *target : targets) {
        SCOPED_TRACE(target);
        const auto reply = get(server_->port(), target);
        EXPECT_EQ(reply.status, 404);
        EXPECT_TRUE(reply.body.isEmpty());
        EXPECT_EQ(reply.header("cache-control"), "no-store");
        EXPECT_EQ(reply.header("x-content-type-options"), "nosniff");
        EXPECT_TRUE(reply.closed);
    }
}

TEST_F(IslandFolderServerTest, HeadGivesTheHeadersWithoutTheBody) {
    const auto reply = get(server_->port(), "/content.html", "HEAD");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("content-type"), "text/html; charset=utf-8");
    // 14 is the size of the body that a GET would send, though none follows here.
    EXPECT_EQ(reply.header("content-length"), "14");
    EXPECT_TRUE(reply.body.isEmpty());
}

TEST_F(IslandFolderServerTest, OtherMethodsGet405) {
    // The lower-case get belongs here because HTTP method names are case-sensitive.
    for (const QByteArray method : {"POST", "PUT", "DELETE", "OPTIONS", "get"}) {
        SCOPED_TRACE(method.toStdString());
        const auto reply = get(server_->port(), "/content.html", method);
        EXPECT_EQ(reply.status, 405);
        EXPECT_TRUE(reply.body.isEmpty());
        EXPECT_EQ(reply.header("cache-control"), "no-store");
        EXPECT_TRUE(reply.closed);
    }
}

TEST_F(IslandFolderServerTest, AMalformedOrEndlessHeadIsABadRequest) {
    // The first has no proper request line, and the second lacks the HTTP version. The third sends
    // over 20 KiB without ever ending its head, so the server has to answer without having seen
    // the blank line.
    const QByteArray requests[] = {
        "nonsense\r\n\r\n",
        "GET /content.html\r\n\r\n",
        "GET /content.html HTTP/1.1\r\nX-Long: " + QByteArray(20 * 1024, 'x'),
    };
    for (const auto &request : requests) {
        // Cut to 40 bytes to keep the long request out of the failure text.
        SCOPED_TRACE(request.left(40).toStdString());
        const auto reply = exchange(server_->port(), request);
        EXPECT_EQ(reply.status, 400);
        EXPECT_TRUE(reply.closed);
    }
}

TEST_F(IslandFolderServerTest, CloseDropsOpenConnectionsAndStopsListening) {
    const auto port = server_->port();
    QTcpSocket waiting;
    waiting.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    ASSERT_TRUE(
        qn::test::drainUntil([&] { return waiting.state() == QAbstractSocket::ConnectedState; }));
    waiting.write("GET /content.html HTTP/1.1\r\n"); // the head never ends
    // Gives the half-sent request a chance to go out, so that close meets a connection in use.
    qn::test::drainEvents();

    server_->close();
    EXPECT_TRUE(
        qn::test::drainUntil([&] { return waiting.state() == QAbstractSocket::UnconnectedState; }));

    QTcpSocket late;
    late.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    // A refused connection can show up as a state or as an error, so either ends the wait. The
    // check afterwards rules out that the connection came up after all.
    EXPECT_TRUE(qn::test::drainUntil([&] {
        return late.state() == QAbstractSocket::UnconnectedState ||
               late.error() == QAbstractSocket::ConnectionRefusedError;
    }));
    EXPECT_NE(late.state(), QAbstractSocket::ConnectedState);
}

TEST(IslandFolderServerStartTest, AMissingFolderIsAnArgumentError) {
    QTemporaryDir root;
    try {
        // FAIL records the failure and leaves the test without throwing, so it cannot end up in
        // the catch below.
        IslandFolderServer::start(root.filePath(QStringLiteral("nowhere")));
        FAIL() << "started on a missing folder";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "folder: does not exist");
    }
}

TEST(IslandFolderPathTest, ResolvesInsideTheFolderOnly) {
    const QString folder = QStringLiteral("/srv/island");
    struct Row {
        const char *target;
        const char *path; // nullptr: not found
    };
    // Dots are resolved before the result is checked against the folder. So /../island/x.html,
    // which leaves and comes back, is accepted, while /../islandx/y.html is refused although its
    // path also begins with /srv/island. The target /a/.. ends at the folder itself, which is not
    // a file inside it. The escapes %C3%A9 together form one UTF-8 letter; %C3 alone is incomplete
    // and gives no path.
    const Row rows[] = {
        {"", "/srv/island/index.html"},
        {"/", "/srv/island/index.html"},
        {"/a/./b/../c.js", "/srv/island/a/c.js"},
        {"//double.css", "/srv/island/double.css"},
        {"/sub/", "/srv/island/sub/index.html"},
        {"/x.html#top", "/srv/island/x.html"},
        {"/%C3%A9.png", "/srv/island/\xC3\xA9.png"},
        {"/..", nullptr},
        {"/a/../..", nullptr},
        {"/a/..", nullptr},
        {"/../island/x.html", "/srv/island/x.html"},
        {"/../islandx/y.html", nullptr},
        {"/%00", nullptr},
        {"/%", nullptr},
        {"/%C3", nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.target);
        const auto path = resolveIslandFolderPath(folder, QByteArrayView(row.target));
        if (row.path) {
            EXPECT_EQ(path, std::optional<QString>(QString::fromUtf8(row.path)));
        } else {
            EXPECT_EQ(path, std::nullopt);
        }
    }
}

TEST(IslandContentTypeTest, ByExtensionInAnyCase) {
    // Only the last extension counts, so a.js.map is JSON and not a script. A name with no
    // extension, or with one that has no type of its own, falls back to application/octet-stream.
    const std::pair<const char *, const char *> rows[] = {
        {"a.html", "text/html; charset=utf-8"},
        {"a.mjs", "text/javascript; charset=utf-8"},
        {"a.CSS", "text/css; charset=utf-8"},
        {"a.json", "application/json; charset=utf-8"},
        {"a.svg", "image/svg+xml"},
        {"a.JPEG", "image/jpeg"},
        {"a.jpg", "image/jpeg"},
        {"a.gif", "image/gif"},
        {"a.webp", "image/webp"},
        {"a.ico", "image/x-icon"},
        {"a.woff", "font/woff"},
        {"a.woff2", "font/woff2"},
        {"a.ttf", "font/ttf"},
        {"a.wasm", "application/wasm"},
        {"a.js.map", "application/json; charset=utf-8"},
        {"a.txt", "application/octet-stream"},
        {"noextension", "application/octet-stream"},
    };
    for (const auto &[name, type] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(islandContentType(QString::fromLatin1(name)), QByteArray(type));
    }
}

} // namespace
} // namespace quorlan::island
