#pragma once

#include "core/async/background_worker.h"
#include "core/async/life_guard.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <map>
#include <memory>
#include <qcoro/qcorotask.h>

class QTcpServer;
class QTcpSocket;

namespace quorlan::island {

// A small HTTP server on 127.0.0.1 that serves the island folder, for the
// island harness and tests that load island pages over plain HTTP. Only GET
// and HEAD are served (405 otherwise); anything that does not resolve to an
// existing file inside the folder, links included, is 404. Every answer
// carries "cache-control: no-store" and "X-Content-Type-Options: nosniff"
// and closes its connection. Files are read on a worker of the server's own,
// never on the UI thread.
class IslandFolderServer {
public:
    // Binds to 127.0.0.1 on a port the system chooses. Throws
    // std::invalid_argument "folder: does not exist" when there is no such
    // directory, and std::runtime_error when it cannot listen.
    static std::unique_ptr<IslandFolderServer> start(const QString &folder);

    ~IslandFolderServer();
    IslandFolderServer(const IslandFolderServer &) = delete;
    IslandFolderServer &operator=(const IslandFolderServer &) = delete;

    // The folder, absolute and clean.
    const QString &folder() const { return folder_; }
    // "http://127.0.0.1:<port>/".
    QUrl baseUri() const;
    quint16 port() const { return port_; }

    // Stops listening and drops every open connection, at once.
    void close();

private:
    explicit IslandFolderServer(QString folder);

    struct Request {
        QByteArray method;
        QByteArray target;
    };
    // One open connection: the request head read so far, and whether its
    // one request was taken (anything after it is ignored).
    struct Connection {
        QByteArray head;
        bool taken = false;
    };

    void accept();
    void read(QTcpSocket *socket);
    QCoro::Task<> answer(QPointer<QTcpSocket> socket, Request request);

    QString folder_;
    // The folder with every link resolved: a file is served only when its
    // own resolved place lies inside it.
    QString realFolder_;
    std::unique_ptr<QTcpServer> server_;
    std::map<QTcpSocket *, Connection> connections_;
    quint16 port_ = 0;
    BackgroundWorker files_;
    LifeGuard guard_;
};

} // namespace quorlan::island
