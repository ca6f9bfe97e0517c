/*
 * Keeps the bytes in one map; its coroutines await nothing, so each call finishes before it
 * returns its task.
 */
#include "exam/engine/media/memory_media_store.h"

#include "exam/engine/media/media_keys.h"

#include <utility>

namespace quorlan {

QCoro::Task<bool> MemoryMediaStore::has(std::string key) {
    co_return bytes_.contains(key);
}

QCoro::Task<> MemoryMediaStore::put(std::string key, QByteArray bytes) {
    bytes_.insert_or_assign(std::move(key), std::move(bytes));
    co_return;
}

QCoro::Task<std::optional<MediaBlob>> MemoryMediaStore::get(std::string key) {
    const auto found = bytes_.find(key);
    if (found == bytes_.end())
        co_return std::nullopt;
    // Worked out before the key is moved into the blob, which would leave nothing reliable to
    // read.
    auto contentType = mediaContentType(key);
    co_return MediaBlob{std::move(key), std::move(contentType), found->second};
}

void MemoryMediaStore::clear() {
    bytes_.clear();
}

} // namespace quorlan
