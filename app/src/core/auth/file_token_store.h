#pragma once

#include "core/async/background_worker.h"
#include "core/auth/token_store.h"

#include <filesystem>

namespace quorlan {

class NativeBridge;

// The session in the token file: the native bridge's protected form of the
// compact JSON {"v": 1, <session's JSON form>}, nothing around it, written
// atomically. Reading forgives: a file that is missing, cannot be
// unprotected, is not UTF-8 JSON, has another "v" or lacks a key reads as no
// session, and is left in place.
//
// The file work and the protection run on a worker of the store's own, so no
// task blocks the UI thread; each completes on a later turn of the UI loop.
// Destroying the store waits for the job in hand and fails the queued ones.
class FileTokenStore final : public TokenStore {
public:
    static constexpr int kFormatVersion = 1;

    // `bridge` must outlive the store; it is called from the store's worker.
    FileTokenStore(std::filesystem::path file, NativeBridge &bridge);

    QCoro::Task<std::optional<AuthSession>> read() override;
    QCoro::Task<> save(AuthSession session) override;
    QCoro::Task<> clear() override;

    const std::filesystem::path &file() const { return file_; }

private:
    std::filesystem::path file_;
    NativeBridge &bridge_;
    // Last, so that it stops before the members its jobs were given.
    BackgroundWorker worker_;
};

} // namespace quorlan
