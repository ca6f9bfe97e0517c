#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace quorlan::test {

using HeaderList = std::vector<std::pair<QByteArray, QByteArray>>;

// One request as the server read it off the wire.
struct RecordedRequest {
    QByteArray method;
    // The request target as sent: a path and query, or, to a proxy, the
    // absolute address.
    QByteArray target;
    HeaderList headers; // in arrival order, names as sent
    QByteArray body;

    // The first value under `name`, matched without regard to case.
    std::optional<QByteArray> header(QByteArrayView name) const;
};

// What the server answers to one request.
struct CannedReply {
    CannedReply(int status = 200, HeaderList headers = {}, QByteArray body = {})
        : status(status)
        , headers(std::move(headers))
        , body(std::move(body)) {}
    static CannedReply held() {
        CannedReply reply;
        reply.hold = true;
        return reply;
    }
    static CannedReply rawBytes(QByteArray bytes) {
        CannedReply reply;
        reply.raw = std::move(bytes);
        return reply;
    }

    int status;
    HeaderList headers; // Content-Length is added unless given
    QByteArray body;
    // These bytes go out instead of a formatted reply; then the connection closes.
    std::optional<QByteArray> raw;
    // No answer at all: the connection stays open until the server goes.
    bool hold = false;
};

// A small HTTP/1.1 server on 127.0.0.1 for tests: records every request and
// answers each from a handler. Keeps connections alive, reads bodies by
// Content-Length, answers anything that is not HTTP with a 400 and closes.
// Serves on the thread's event loop: tests drain events to let it run.
class LoopbackHttpServer {
public:
    using Handler = std::function<CannedReply(const RecordedRequest &)>;

    // Listens on a free port; throws when it cannot.
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    quint16 port() const;

    // Cuts the server off: open connections are dropped and new ones refused
    // until start(), which listens again on the same port (and does nothing
    // while listening).
    void stop();
    void start();
    // "http://127.0.0.1:<port>" followed by `pathAndQuery`.
    QUrl url(const QString &pathAndQuery = QStringLiteral("/")) const;

    // Answers every request from now on; the default answers 200 with no body.
    void setHandler(Handler handler);
    // Answers every request with `reply`.
    void setReply(CannedReply reply);

    const std::vector<RecordedRequest> &requests() const { return requests_; }

private:
    void accept();
    void serve(QTcpSocket *socket);

    std::unique_ptr<QTcpServer> server_;
    std::map<QTcpSocket *, QByteArray> pending_;
    Handler handler_;
    quint16 port_ = 0;
    std::vector<RecordedRequest> requests_;
};

} // namespace quorlan::test
