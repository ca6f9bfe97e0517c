#pragma once

#include "core/async/life_guard.h"
#include "exam/engine/media/media_store.h"

#include <cstdint>
#include <functional>

namespace quorlan {

class ExamStore;
class NativeBridge;

// Media sealed on disk, one file per key in the exam store's media folder,
// indexed by the store's media table, so that a resumed practice attempt
// shows its images offline. Files and rows outlive the sitting.
class SealedFileMediaStore final : public MediaStore {
public:
    using WallMs = std::function<std::int64_t()>;

    // `store` and `native` must outlive this store.
    SealedFileMediaStore(ExamStore &store, NativeBridge &native, WallMs wallMs);

    // A row whose file is gone counts as absent.
    QCoro::Task<bool> has(std::string key) override;
    // Seals the bytes, writes them beside the final name and renames them
    // over it, then records the row: the final name never holds part of a
    // file. A failure of any step passes on.
    QCoro::Task<> put(std::string key, QByteArray bytes) override;
    // Absent without a row or without its file; a read or unseal failure
    // passes on. A read refreshes the row's last use in the background.
    QCoro::Task<std::optional<MediaBlob>> get(std::string key) override;

private:
    ExamStore &store_;
    NativeBridge &native_;
    WallMs wallMs_;
    LifeGuard guard_;
};

} // namespace quorlan
