/*
 * Answers page requests over a local socket, one request per connection. accept() registers the
 * socket, read() gathers its bytes until the head is complete, and answer() resolves the target,
 * has the file read on the worker and sends the result. Socket work runs in signal handlers, so
 * the thread that made the server needs a running event loop. Those handlers share the connection
 * map with close(), which also ends the guard so that a file read still under way sends nothing
 * afterwards.
 */
#include "island/island_folder_server.h"

#include "core/async/detached.h"
#include "island/island_content_type.h"
#include "island/island_folder_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <optional>
#include <stdexcept>
#include <utility>

namespace quorlan::island {

namespace {

// A request head larger than this is not an island page request.
constexpr qsizetype kMaxHeadBytes = 16 * 1024;

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    default:
        return "Internal Server Error";
    }
}

// One whole answer; the connection closes after it.
QByteArray response(int status, const QByteArray &contentType, qsizetype contentLength,
                    const QByteArray &body) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    out += "cache-control: no-store\r\n";
    out += "X-Content-Type-Options: nosniff\r\n";
    if (!contentType.isEmpty())
        out += "content-type: " + contentType + "\r\n";
    out += "content-length: " + QByteArray::number(contentLength) + "\r\n";
    out += "connection: close\r\n\r\n";
    out += body;
    return out;
}

void send(QTcpSocket *socket, const QByteArray &bytes) {
    socket->write(bytes);
    // Sends what is still buffered, then closes.
    socket->disconnectFromHost();
}

// Runs on the files worker: the file's bytes, or nothing when the path is
// not a regular file whose real place lies inside the folder.
std::optional<QByteArray> readIslandFile(const QString &realFolder, const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    // The place is checked again here because the check on the text cannot see links: a link
    // inside the folder that leads to a file elsewhere has a real path outside and gives nothing.
    // An empty result means that the file no longer exists.
    const QString real = info.canonicalFilePath();
    if (real.isEmpty() || !isInsideFolder(realFolder, real))
        return std::nullopt;
    // Opens the resolved path, not the requested one, so that the path opened is the one compared
    // above. A failed open throws, which answer() turns into a 500.
    QFile file(real);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + real.toStdString());
    return file.readAll();
}

} // namespace

std::unique_ptr<IslandFolderServer> IslandFolderServer::start(const QString &folder) {
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    // QDir takes an empty path as the current directory, so an empty folder is refused separately.
    if (folder.isEmpty() || !QFileInfo(absolute).isDir())
        throw std::invalid_argument("folder: does not exist");
    std::unique_ptr<IslandFolderServer> server(new IslandFolderServer(absolute));
    if (!server->server_->listen(QHostAddress(QHostAddress::LocalHost), 0))
        throw std::runtime_error("island folder server: " +
                                 server->server_->errorString().toStdString());
    // Port 0 was asked for, so the real number is known only once listen() has succeeded.
    server->port_ = server->server_->serverPort();
    return server;
}

// folder_ is declared before realFolder_ and so is set first, which the canonicalPath() call
// relies on.
IslandFolderServer::IslandFolderServer(QString folder)
    : folder_(std::move(folder))
    , realFolder_(QDir(folder_).canonicalPath())
    , server_(std::make_unique<QTcpServer>())
    , files_(QStringLiteral("island-files")) {
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(),
                     [this] { accept(); });
}

IslandFolderServer::~IslandFolderServer() {
    close();
}

QUrl IslandFolderServer::baseUri() const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port_);
    url.setPath(QStringLiteral("/"));
    return url;
}

void IslandFolderServer::close() {
    guard_.invalidate();
    server_->close();
    // abort() can emit disconnected at once, and that handler erases from connections_. Emptying
    // the member first keeps this loop's iterators valid.
    auto open = std::exchange(connections_, {});
    for (auto &[socket, connection] : open) {
        socket->abort();
        socket->deleteLater();
    }
}

void IslandFolderServer::accept() {
    while (auto *socket = server_->nextPendingConnection()) {
        connections_.emplace(socket, Connection{});
        QObject::connect(socket, &QTcpSocket::readyRead, server_.get(),
                         [this, socket] { read(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, server_.get(), [this, socket] {
            connections_.erase(socket);
            // The socket is still emitting this signal, so it is deleted later and not here.
            socket->deleteLater();
        });
    }
}

void IslandFolderServer::read(QTcpSocket *socket) {
    const auto found = connections_.find(socket);
    if (found == connections_.end())
        return;
    Connection &connection = found->second;
    // One request per connection: what follows it is ignored.
    if (connection.taken) {
        socket->readAll();
        return;
    }
    // A head can arrive in pieces, even with its closing blank line split between two reads, so
    // the search runs over all bytes gathered so far.
    connection.head += socket->readAll();
    const auto end = connection.head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (connection.head.size() > kMaxHeadBytes) {
            connection.taken = true;
            send(socket, response(400, {}, 0, {}));
        }
        return;
    }
    connection.taken = true;

    const auto lineEnd = connection.head.indexOf("\r\n");
    // "GET /a.js?v=2 HTTP/1.1" splits into three parts; a doubled space would give a fourth, empty
    // one and so a 400.
    const auto parts = connection.head.first(lineEnd).split(' ');
    if (parts.size() != 3 || !parts[2].startsWith("HTTP/")) {
        send(socket, response(400, {}, 0, {}));
        return;
    }
    // The request is passed as copies, since the map entry can vanish while the file is being
    // read.
    startDetached(answer(QPointer<QTcpSocket>(socket), Request{parts[0], parts[1]}),
                  [](std::exception_ptr) {});
}

QCoro::Task<> IslandFolderServer::answer(QPointer<QTcpSocket> socket, Request request) {
    const bool head = request.method == "HEAD";
    if (!head && request.method != "GET") {
        send(socket, response(405, {}, 0, {}));
        co_return;
    }
    const auto path = resolveIslandFolderPath(folder_, request.target);
    if (!path) {
        send(socket, response(404, {}, 0, {}));
        co_return;
    }

    // Taken before the wait, and no longer alive once close() has run. After the wait the
    // coroutine uses only its own locals, because the server may be gone by then.
    const auto alive = guard_.token();
    // Captures copies, so the worker does not touch the server's members.
    auto readFile = [realFolder = realFolder_, file = *path] {
        return readIslandFile(realFolder, file);
    };
    std::optional<QByteArray> bytes;
    bool failed = false;
    try {
        bytes = co_await files_.run(std::move(readFile));
    } catch (const std::exception &) {
        // The failure is only noted here, so that the check for a live server and socket comes
        // before the 500 as well.
        failed = true;
    }
    if (!alive || !socket)
        co_return;
    if (failed) {
        send(socket, response(500, {}, 0, {}));
    } else if (!bytes) {
        send(socket, response(404, {}, 0, {}));
    } else {
        // HEAD gets the same headers as GET: for a file of 1200 bytes both carry "content-length:
        // 1200", but HEAD sends no body.
        const QByteArray body = head ? QByteArray() : *bytes;
        send(socket, response(200, islandContentType(*path), bytes->size(), body));
    }
}

} // namespace quorlan::island
