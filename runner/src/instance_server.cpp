/*
 * Accepts connections on the instance socket, gathers each one's bytes until its length-prefixed
 * message is complete, answers with one byte and reports valid messages. accept enters a
 * connection in both received_ and open_, and readFrom then runs at once and on each readyRead.
 * answer removes the received_ entry, which marks the connection as done, while open_ keeps
 * counting it until the socket object is destroyed or dropped.
 */
#include "instance_server.h"

#include "peer_credentials.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace quorlan::runner {

namespace {

constexpr qsizetype kHeaderBytes = 8;

std::uint32_t readBigEndian(const QByteArray &bytes, qsizetype at) {
    std::uint32_t value = 0;
    // The cast keeps a byte such as 0x80 from being sign-extended where char is signed, which
    // would set the upper bits of the value.
    for (qsizetype i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

} // namespace

InstanceServer::InstanceServer(std::chrono::milliseconds readLimit, QObject *parent)
    : QObject(parent)
    , readLimit_(readLimit)
    , server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::accept);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen(const std::string &socketFile) {
    const QString path = QString::fromStdString(socketFile);
    QLocalServer::removeServer(path);
    return server_->listen(path);
}

void InstanceServer::accept() {
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        if (!isSameUserPeer(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Creates the empty buffer. This must precede readFrom, which takes a missing entry to
        // mean the connection is already answered.
        received_[socket];
        open_.push_back(socket);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // By the time destroyed is emitted the socket is no longer a usable QLocalSocket, so the
        // pointer serves only as a key.
        connect(socket, &QObject::destroyed, this, [this, socket] {
            received_.erase(socket);
            std::erase(open_, socket);
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // The socket is the timer's context object, so destroying it cancels the timeout.
        QTimer::singleShot(readLimit_, socket, [socket] { socket->abort(); });
        // Bytes may have arrived before readyRead was connected, and no signal would come for
        // them.
        readFrom(socket);
        dropOldestBeyondLimit();
    }
}

void InstanceServer::dropOldestBeyondLimit() {
    // The oldest has had the longest to send its few bytes; a newcomer has
    // been read already and may be a real start.
    while (open_.size() > kMaxConnections) {
        QLocalSocket *oldest = open_.front();
        // Removed here because destroyed comes only after deleteLater has run; until then the
        // loop's size test would not change.
        open_.pop_front();
        received_.erase(oldest);
        oldest->abort();
        oldest->deleteLater();
    }
}

void InstanceServer::readFrom(QLocalSocket *socket) {
    const auto entry = received_.find(socket);
    if (entry == received_.end()) {
        socket->readAll(); // answered already: whatever follows is ignored
        return;
    }
    QByteArray &buffer = entry->second;
    buffer += socket->readAll();
    if (buffer.size() < kHeaderBytes)
        return;
    const std::uint32_t tag = readBigEndian(buffer, 0);
    const std::uint32_t size = readBigEndian(buffer, 4);
    // Refused before its payload is read: nothing over the limit is buffered.
    if (tag != kLaunchTag || size > kMaxLaunchLinkBytes) {
        answer(socket, false);
        return;
    }
    // A 20-byte link is complete at 28 bytes.
    const qsizetype total = kHeaderBytes + static_cast<qsizetype>(size);
    if (buffer.size() < total)
        return;
    if (buffer.size() > total) {
        answer(socket, false);
        return;
    }
    // Parsed before answering, because answer erases the map entry that buffer refers to; data
    // holds its own copy of the link.
    const LaunchCopyData data =
        parseLaunchCopyData(tag, buffer.constData() + kHeaderBytes, static_cast<std::size_t>(size));
    answer(socket, data.valid);
    if (data.valid)
        emit handedOver(data);
}

void InstanceServer::answer(QLocalSocket *socket, bool taken) {
    received_.erase(socket);
    const char byte = taken ? 1 : 0;
    socket->write(&byte, 1);
    socket->flush();
    socket->disconnectFromServer();
}

} // namespace quorlan::runner
