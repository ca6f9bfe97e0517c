#pragma once

#include "native/qn_bindings.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quorlan {

// The call conventions over one symbol table: how a status becomes a result
// or a NativeBridgeException, and who releases what crosses the boundary.
// The library keeps its last-error text per thread, so every convention runs
// on the thread that made the call.
class NativeCalls {
public:
    // A call that takes an out-text slot and returns a status.
    using TextCall = std::function<std::int32_t(char **slot)>;
    using BytesExport = std::int32_t (*)(const std::uint8_t *, std::size_t, std::uint8_t **,
                                         std::size_t *);

    explicit NativeCalls(QnBindings bindings)
        : b_(bindings) {}

    const QnBindings &bindings() const { return b_; }

    // The calling thread's last failure text, or none.
    std::optional<std::string> lastError() const;
    // Status 0 returns; anything else throws with the last-error text.
    void checkRc(std::int32_t status, const char *op) const;
    // The out text of a successful call; the slot is released on every path.
    std::string stringOut(const char *op, const TextCall &call) const;
    // Bytes through a (input, size, out, out size) export. The native copy of
    // the input is wiped once the export returns, whatever it answered.
    QByteArray bytesInOut(const char *op, BytesExport fn, const QByteArray &input) const;

    // Copies a text out of the library and releases it, also when the copy
    // fails. Null gives none.
    std::optional<std::string> takeText(char *text) const;

private:
    QnBindings b_;
};

} // namespace quorlan
