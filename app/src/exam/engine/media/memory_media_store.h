#pragma once

#include "exam/engine/media/media_store.h"

#include <map>

namespace quorlan {

// Media bytes held in memory only, forgotten by clear() or with the store: a
// midterm leaves no image behind on disk.
class MemoryMediaStore final : public MediaStore {
public:
    QCoro::Task<bool> has(std::string key) override;
    QCoro::Task<> put(std::string key, QByteArray bytes) override;
    QCoro::Task<std::optional<MediaBlob>> get(std::string key) override;

    void clear();

private:
    std::map<std::string, QByteArray> bytes_;
};

} // namespace quorlan
