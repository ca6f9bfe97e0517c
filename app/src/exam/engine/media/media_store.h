#pragma once

#include "exam/engine/session/media_blob.h"

#include <QByteArray>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

namespace quorlan {

// The images of a sitting by media key: sealed on disk for a practice test,
// in memory for a midterm. UI thread only.
class MediaStore {
public:
    virtual ~MediaStore() = default;

    virtual QCoro::Task<bool> has(std::string key) = 0;
    // Replaces what the key held before.
    virtual QCoro::Task<> put(std::string key, QByteArray bytes) = 0;
    // None when the key is not stored.
    virtual QCoro::Task<std::optional<MediaBlob>> get(std::string key) = 0;
};

} // namespace quorlan
