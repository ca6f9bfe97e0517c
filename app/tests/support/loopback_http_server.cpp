/*
 * Runs a small HTTP responder on a QTcpServer inside Qt signal callbacks. accept() gives each new
 * connection its own buffer in pending_ and hooks its signals; serve() adds the bytes that arrived
 * and lets takeRequest() cut whole requests off the front. Each request is stored in requests_
 * before the handler sees it, and the reply goes out raw, through format(), or not at all. TCP may
 * split or join requests freely, so an incomplete one waits in its buffer for the next read.
 */
#include "loopback_http_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <stdexcept>

namespace quorlan::test {

namespace {

constexpr QByteArrayView kHeaderEnd = "\r\n\r\n";

// A default reply becomes "HTTP/1.1 200 Canned", "Content-Length: 0" and a blank line.
QByteArray format(const CannedReply &reply) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Canned\r\n";
    bool hasLength = false;
    for (const auto &[name, value] : reply.headers) {
        // A length given by the test, in any letter case, suppresses the computed one, so a reply
        // can announce a size other than its body's.
        hasLength = hasLength || name.compare("content-length", Qt::CaseInsensitive) == 0;
        out += name + ": " + value + "\r\n";
    }
    if (!hasLength)
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    return out + "\r\n" + reply.body;
}

// Parses one whole request off the front of `buffer`; none while it is incomplete.
std::optional<RecordedRequest> takeRequest(QByteArray &buffer) {
    const auto headEnd = buffer.indexOf(kHeaderEnd);
    // The buffer is left untouched, so the next read parses the same request again from its start.
    if (headEnd < 0)
        return std::nullopt;
    // Splitting on '\n' leaves a '\r' on the pieces, which the trimmed() calls below remove.
    const auto lines = buffer.left(headEnd).split('\n');
    RecordedRequest request;
    const auto requestLine = lines.front().trimmed().split(' ');
    // value() gives an empty array for a missing part, so a short request line does not index out
    // of range.
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    // Stays 0 without a Content-Length, so such a request ends with its head.
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name.compare("content-length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
        request.headers.emplace_back(name, value);
    }
    // For "POST /a HTTP/1.1" with the single header "Content-Length: 2", headEnd is 35 and
    // bodyStart 39, so the request is whole at 41 bytes.
    const auto bodyStart = headEnd + kHeaderEnd.size();
    if (buffer.size() < bodyStart + length)
        return std::nullopt;
    request.body = buffer.mid(bodyStart, length);
    // Removes this request alone; bytes of a following one stay for the next call.
    buffer.remove(0, bodyStart + length);
    return request;
}

} // namespace

std::optional<QByteArray> RecordedRequest::header(QByteArrayView name) const {
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

LoopbackHttpServer::LoopbackHttpServer()
    : server_(std::make_unique<QTcpServer>())
    , handler_([](const RecordedRequest &) { return CannedReply{}; }) {
    if (!server_->listen(QHostAddress::LocalHost))
        throw std::runtime_error("loopback server: " + server_->errorString().toStdString());
    // Kept because serverPort() reports 0 once the server is closed, and start() and url() still
    // need the number.
    port_ = server_->serverPort();
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(),
                     [this] { accept(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The sockets are the server's children and go with it; their signals
    // must not reach this half-destroyed object.
    for (auto *socket : server_->findChildren<QTcpSocket *>())
        socket->disconnect();
}

quint16 LoopbackHttpServer::port() const {
    return port_;
}

void LoopbackHttpServer::stop() {
    server_->close();
    for (auto *socket : server_->findChildren<QTcpSocket *>()) {
        // abort() can emit disconnected at once, so the handlers go first; the deletion and the
        // map cleanup they would have done are done here.
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
    }
    pending_.clear();
}

void LoopbackHttpServer::start() {
    if (server_->isListening())
        return;
    if (!server_->listen(QHostAddress::LocalHost, port_))
        throw std::runtime_error("loopback server: " + server_->errorString().toStdString());
}

QUrl LoopbackHttpServer::url(const QString &pathAndQuery) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery));
}

void LoopbackHttpServer::setHandler(Handler handler) {
    handler_ = std::move(handler);
}

void LoopbackHttpServer::setReply(CannedReply reply) {
    handler_ = [reply](const RecordedRequest &) { return reply; };
}

void LoopbackHttpServer::accept() {
    while (auto *socket = server_->nextPendingConnection()) {
        pending_[socket];
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            pending_.erase(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::serve(QTcpSocket *socket) {
    auto &buffer = pending_[socket];
    buffer += socket->readAll();
    // A TLS hello or other noise: answer as an HTTP server would, and hang up.
    if (!buffer.isEmpty() && (buffer.front() < 'A' || buffer.front() > 'Z')) {
        buffer.clear();
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    // One read can carry several requests, which are answered in order.
    while (auto request = takeRequest(buffer)) {
        requests_.push_back(*request);
        const CannedReply reply = handler_(requests_.back());
        // Any later request on this connection stays buffered until more bytes arrive.
        if (reply.hold)
            return;
        if (reply.raw) {
            socket->write(*reply.raw);
            // Closes only after the written bytes have gone out. The disconnected handler erases
            // the map entry behind `buffer`, so it must not be used after this.
            socket->disconnectFromHost();
            return;
        }
        socket->write(format(reply));
    }
}

} // namespace quorlan::test
