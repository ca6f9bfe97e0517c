#pragma once

#include "unused_native_bridge.h"

#include <QByteArray>
#include <stdexcept>

namespace quorlan::test {

// A native bridge whose sealing is reversible and plainly not the input: a
// marker, then every byte xor-ed. Opening bytes without the marker fails, as
// the real library fails on bytes it did not seal. Every other operation is
// outside what these tests reach and fails.
class FakeSealingBridge final : public UnusedNativeBridge {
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

    bool heartbeat() override { return false; }
    bool awayNow() override { return false; }
    std::optional<BatteryStatus> battery() override { return std::nullopt; }
    std::string proxyFor(const std::string &) override { return "DIRECT"; }

private:
    static QByteArray flip(QByteArray bytes) {
        for (char &byte : bytes)
            byte = static_cast<char>(byte ^ 0x5A);
        return bytes;
    }
};

} // namespace quorlan::test
