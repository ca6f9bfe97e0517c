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
    for (qsizetype i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

} // namespace

InstanceServer::InstanceServer(std::chrono::milliseconds readLimit, QObject *parent)
    : QObject(parent)
    , m_readLimit(readLimit)
    , m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::accept);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen(const std::string &socketFile) {
    const QString path = QString::fromStdString(socketFile);
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

void InstanceServer::accept() {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (m_open >= kMaxConnections ||
            !isSameUserPeer(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_open;
        m_received[socket];
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] {
            m_received.erase(socket);
            --m_open;
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        QTimer::singleShot(m_readLimit, socket, [socket] { socket->abort(); });
        readFrom(socket);
    }
}

void InstanceServer::readFrom(QLocalSocket *socket) {
    const auto entry = m_received.find(socket);
    if (entry == m_received.end()) {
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
    const qsizetype total = kHeaderBytes + static_cast<qsizetype>(size);
    if (buffer.size() < total)
        return;
    if (buffer.size() > total) {
        answer(socket, false);
        return;
    }
    const LaunchCopyData data =
        parseLaunchCopyData(tag, buffer.constData() + kHeaderBytes, static_cast<std::size_t>(size));
    answer(socket, data.valid);
    if (data.valid)
        emit handedOver(data);
}

void InstanceServer::answer(QLocalSocket *socket, bool taken) {
    m_received.erase(socket);
    const char byte = taken ? 1 : 0;
    socket->write(&byte, 1);
    socket->flush();
    socket->disconnectFromServer();
}

} // namespace quorlan::runner
