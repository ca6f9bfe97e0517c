#pragma once

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <string>

namespace quorlan::webview::browser_test {

// A TCP and a UDP listener on the loopback address: in the browser tests
// the only way out, so anything the island sends past the policy lands here.
class LoopbackListeners {
public:
    LoopbackListeners() {
        EXPECT_TRUE(tcp_.listen(QHostAddress::LocalHost));
        EXPECT_TRUE(udp_.bind(QHostAddress::LocalHost));
        QObject::connect(&tcp_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = tcp_.nextPendingConnection()) {
                ++connections_;
                socket->close();
                socket->deleteLater();
            }
        });
        QObject::connect(&udp_, &QUdpSocket::readyRead, [this] {
            while (udp_.hasPendingDatagrams()) {
                udp_.receiveDatagram();
                ++datagrams_;
            }
        });
    }

    quint16 tcpPort() const { return tcp_.serverPort(); }
    quint16 udpPort() const { return udp_.localPort(); }

    // Connections and datagrams seen so far, after delivering what waits.
    std::string contacts() {
        QCoreApplication::processEvents();
        const int connections = connections_ + (tcp_.hasPendingConnections() ? 1 : 0);
        const int datagrams = datagrams_ + (udp_.hasPendingDatagrams() ? 1 : 0);
        if (connections == 0 && datagrams == 0)
            return "none";
        return std::to_string(connections) + " connections, " + std::to_string(datagrams) +
               " datagrams";
    }

private:
    QTcpServer tcp_;
    QUdpSocket udp_;
    int connections_ = 0;
    int datagrams_ = 0;
};

} // namespace quorlan::webview::browser_test
