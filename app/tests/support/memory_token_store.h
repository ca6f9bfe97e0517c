/*
 * Keeps one session in a public field, so a test can seed it before a read and inspect it after a
 * save or clear.
 */
#pragma once

#include "core/auth/token_store.h"

#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace quorlan::test {

// The token file, in memory, with switches for a disk that fails.
class MemoryTokenStore final : public TokenStore {
public:
    std::optional<AuthSession> stored;
    int saves = 0;
    bool failSave = false;
    bool failRead = false;

    // A coroutine, so the exception reaches the caller when the task is awaited.
    QCoro::Task<std::optional<AuthSession>> read() override {
        if (failRead)
            throw std::runtime_error("unreadable");
        co_return stored;
    }
    QCoro::Task<> save(AuthSession session) override {
        // Counts failed attempts too; a failing save leaves the earlier session in `stored`.
        ++saves;
        if (failSave)
            throw std::runtime_error("disk full");
        stored = std::move(session);
        co_return;
    }
    // Neither failure switch affects this.
    QCoro::Task<> clear() override {
        stored.reset();
        co_return;
    }
};

} // namespace quorlan::test
