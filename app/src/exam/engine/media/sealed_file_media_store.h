#pragma once

#include "core/async/background_worker.h"
#include "core/async/life_guard.h"
#include "exam/engine/media/media_store.h"

#include <cstdint>
#include <functional>

namespace quorlan {

class ExamStore;
class NativeBridge;

// Media sealed on disk, one file per key in the exam store's media folder,
// indexed by the store's media table, so that a resumed practice attempt
// shows its images offline. Files and rows outlive the sitting. Sealing,
// writing, reading and unsealing run on a worker of the store's own, so an
// image never holds up the UI thread; destroying the store waits for the
// file in hand and fails the calls still queued.
class SealedFileMediaStore final : public MediaStore {
public:
    using WallMs = std::function<std::int64_t()>;

    // `native` must outlive this store and seals and unseals on its worker.
    // `store` may go first (a review's images still arriving when the
    // user's runtime closes): calls then fail with a DatabaseError.
    SealedFileMediaStore(ExamStore &store, NativeBridge &native, WallMs wallMs);

    // A row whose file is gone counts as absent.
    QCoro::Task<bool> has(std::string key) override;
    // Seals the bytes and writes them with writeFileAtomically (the media
    // folder is made when missing), then records the row: the final name
    // never holds part of a file. A failure of any step passes on.
    QCoro::Task<> put(std::string key, QByteArray bytes) override;
    // Absent without a row or without its file; a read or unseal failure
    // passes on. A read refreshes the row's last use in the background.
    QCoro::Task<std::optional<MediaBlob>> get(std::string key) override;

private:
    // Throws when the exam store is gone.
    void requireStore() const;

    ExamStore &store_;
    LifeGuard::Token storeAlive_;
    NativeBridge &native_;
    WallMs wallMs_;
    LifeGuard guard_;
    // Last, so that it stops before the members its jobs were given.
    BackgroundWorker worker_;
};

} // namespace quorlan
