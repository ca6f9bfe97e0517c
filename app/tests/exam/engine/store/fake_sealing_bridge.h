#pragma once

#include "native/native_bridge.h"

#include <QByteArray>
#include <stdexcept>

namespace quorlan::test {

// A native bridge whose sealing is reversible and plainly not the input: a
// marker, then every byte xor-ed. Opening bytes without the marker fails, as
// the real library fails on bytes it did not seal. Every other operation is
// outside what these tests reach and fails.
class FakeSealingBridge final : public NativeBridge {
public:
    static constexpr char kMarker[] = "SEALED:";

    QByteArray seal(const QByteArray &plain) override {
        ++seals;
        return QByteArray(kMarker) + flip(plain);
    }
    QByteArray unseal(const QByteArray &sealed) override {
        if (!sealed.startsWith(kMarker))
            throw std::runtime_error("not sealed here");
        return flip(sealed.mid(sizeof(kMarker) - 1));
    }

    int seals = 0;

    std::string version() override { return "fake"; }
    void registerProtocol(const std::string &) override { unused(); }
    QCoro::Task<LegacyUninstall> uninstallLegacy() override { unused(); }
    PrecheckReport precheck(bool) override { unused(); }
    void closeApp(const std::string &) override { unused(); }
    PrecheckReport lockEnter(bool) override { unused(); }
    void lockExit() override { unused(); }
    bool heartbeat() override { return false; }
    bool awayNow() override { return false; }
    std::optional<BatteryStatus> battery() override { return std::nullopt; }
    LockdownProof prove(std::int64_t, const std::string &) override { unused(); }
    QByteArray protect(const QByteArray &) override { unused(); }
    QByteArray unprotect(const QByteArray &) override { unused(); }
    std::string proxyFor(const std::string &) override { return "DIRECT"; }
    void keepAwake(bool) override { unused(); }
    QCoro::Task<UpdateInfo> checkUpdate(std::string, std::string) override { unused(); }
    QCoro::Task<> downloadUpdate(ProgressCallback) override { unused(); }
    void applyUpdateAndRestart() override { unused(); }

private:
    static QByteArray flip(QByteArray bytes) {
        for (char &byte : bytes)
            byte = static_cast<char>(byte ^ 0x5A);
        return bytes;
    }
    [[noreturn]] static void unused() { throw std::logic_error("not used by the exam store"); }
};

} // namespace quorlan::test
