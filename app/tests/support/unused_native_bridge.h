#pragma once

#include "core/native_bridge/native_bridge.h"

#include <stdexcept>

namespace quorlan::test {

// The base of the tests' native bridges: a fake overrides the operations its
// test plans for, and any other call throws, so a test that reaches one
// fails loudly instead of reading a made-up answer.
class UnusedNativeBridge : public NativeBridge {
public:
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
    QByteArray protect(const QByteArray &) override { unused(); }
    QByteArray unprotect(const QByteArray &) override { unused(); }
    std::string proxyFor(const std::string &) override { unused(); }
    void keepAwake(bool) override { unused(); }
    QCoro::Task<UpdateInfo> checkUpdate(std::string, std::string) override { unused(); }
    QCoro::Task<> downloadUpdate(ProgressCallback) override { unused(); }
    void applyUpdateAndRestart() override { unused(); }

private:
    [[noreturn]] static void unused() {
        throw std::logic_error("a native operation this test does not use");
    }
};

} // namespace quorlan::test
