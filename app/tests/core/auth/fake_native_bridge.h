#pragma once

#include "core/native_bridge/native_bridge_exception.h"
#include "unused_native_bridge.h"

#include <QThread>
#include <string>
#include <vector>

namespace quorlan::test {

// A native bridge whose protection binds the bytes to one user name, the way
// the real one binds them to the computer's user: another user's blob, or
// damaged bytes, fail to unprotect. Everything else is out of these tests.
class FakeNativeBridge final : public UnusedNativeBridge {
public:
    explicit FakeNativeBridge(std::string user = "student")
        : user_(std::move(user)) {}

    bool failProtect = false;
    int protectCalls = 0;
    // The thread of each protect call: token files are protected on a worker.
    std::vector<QThread *> protectThreads;

    QByteArray protect(const QByteArray &plain) override {
        ++protectCalls;
        protectThreads.push_back(QThread::currentThread());
        if (failProtect)
            throw NativeBridgeException(-2, "qn_protect", "protection refused");
        return prefix() + plain.toBase64();
    }
    QByteArray unprotect(const QByteArray &blob) override {
        if (!blob.startsWith(prefix()))
            throw NativeBridgeException(-2, "qn_unprotect", "not this user's data");
        const auto plain = QByteArray::fromBase64Encoding(blob.mid(prefix().size()),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (!plain)
            throw NativeBridgeException(-2, "qn_unprotect", "damaged data");
        return *plain;
    }

private:
    QByteArray prefix() const { return QByteArray::fromStdString("protected-for:" + user_ + ":"); }

    std::string user_;
};

} // namespace quorlan::test
