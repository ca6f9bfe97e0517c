#pragma once

#include "launch_link.h"

#include <QByteArray>
#include <QObject>
#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace quorlan::runner {

// The running instance's end of the hand-over: listens on the instance
// socket and reads one message per connection (see forwardToRunningInstance).
// A peer of another user, a wrong tag, a payload over 2048 bytes or one that
// is not a valid link is answered 0 and nothing else happens; a link or an
// activation is answered 1 and reported through handedOver. A peer that has
// not finished its message within the read limit is dropped. At most
// kMaxConnections are held open: a newcomer is read first, and when it would
// be one too many the oldest connection is dropped, so peers that stall can
// never keep a real second start, which sends its whole message at once,
// from handing over.
class InstanceServer : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t kMaxConnections = 4;

    explicit InstanceServer(std::chrono::milliseconds readLimit = std::chrono::seconds(5),
                            QObject *parent = nullptr);
    ~InstanceServer() override;

    // Listens on the socket file, replacing one that a crashed instance left
    // behind; call only while holding the instance lock. False when the
    // socket cannot be opened.
    bool listen(const std::string &socketFile);

signals:
    void handedOver(const quorlan::runner::LaunchCopyData &data);

private:
    void accept();
    void readFrom(QLocalSocket *socket);
    void answer(QLocalSocket *socket, bool taken);

    void dropOldestBeyondLimit();

    std::chrono::milliseconds readLimit_;
    QLocalServer *server_ = nullptr;
    // What each open connection has sent so far; an answered connection has
    // no entry and is only waiting to close.
    std::map<QLocalSocket *, QByteArray> received_;
    // Every open connection, oldest first.
    std::deque<QLocalSocket *> open_;
};

} // namespace quorlan::runner
