#pragma once

#include "native/native_bridge.h"
#include "native/native_bridge_exception.h"

#include <stdexcept>
#include <string>

namespace quorlan::test {

// A native bridge whose protection binds the bytes to one user name, the way
// the real one binds them to the computer's user: another user's blob, or
// damaged bytes, fail to unprotect. Everything else is out of these tests.
class FakeNativeBridge final : public NativeBridge {
public:
    explicit FakeNativeBridge(std::string user = "student")
        : user_(std::move(user)) {}

    bool failProtect = false;
    int protectCalls = 0;

    QByteArray protect(const QByteArray &plain) override {
        ++protectCalls;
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

    std::string version() override { return "fake"; }
    void registerProtocol(const std::string &) override { unused(); }
    QCoro::Task<LegacyUninstall> uninstallLegacy() override { unused(); }
    PrecheckReport precheck(bool) override { unused(); }
    void closeApp(const std::string &) override { unused(); }
    PrecheckReport lockEnter(bool) override { unused(); }
    void lockExit() override { unused(); }
    bool heartbeat() override { unused(); }
    bool awayNow() override { unused(); }
    std::optional<BatteryStatus> battery() override { unused(); }
    LockdownProof prove(std::int64_t, const std::string &) override { unused(); }
    QByteArray seal(const QByteArray &) override { unused(); }
    QByteArray unseal(const QByteArray &) override { unused(); }
    std::string proxyFor(const std::string &) override { unused(); }
    void keepAwake(bool) override { unused(); }
    QCoro::Task<UpdateInfo> checkUpdate(std::string, std::string) override { unused(); }
    QCoro::Task<> downloadUpdate(ProgressCallback) override { unused(); }
    void applyUpdateAndRestart() override { unused(); }

private:
    [[noreturn]] static void unused() { throw std::logic_error("not used by these tests"); }
    QByteArray prefix() const { return QByteArray::fromStdString("protected-for:" + user_ + ":"); }

    std::string user_;
};

} // namespace quorlan::test
