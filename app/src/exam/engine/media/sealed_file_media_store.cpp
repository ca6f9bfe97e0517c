#include "exam/engine/media/sealed_file_media_store.h"

#include "core/async/detached.h"
#include "core/native_bridge/native_bridge.h"
#include "exam/engine/media/media_keys.h"
#include "exam/engine/store/exam_store.h"

#include <QFile>
#include <filesystem>
#include <system_error>
#include <utility>

namespace quorlan {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char *what, const fs::path &path, const QFile &file) {
    throw fs::filesystem_error(std::string(what) + ": " + file.errorString().toStdString(), path,
                               std::make_error_code(std::errc::io_error));
}

// The whole of `bytes` into `temporary`, flushed and closed, then renamed
// over `path`. A failed write leaves no temporary file behind.
void writeReplacing(const fs::path &path, const fs::path &temporary, const QByteArray &bytes) {
    QFile file(QString::fromStdString(temporary.string()));
    // Owner-only from its creation; setPermissions also narrows a stale one.
    constexpr QFileDevice::Permissions kOwnerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwnerOnly) ||
        !file.setPermissions(kOwnerOnly))
        fail("open", temporary, file);
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        fail("write", temporary, file);
    }
    fs::rename(temporary, path);
}

QByteArray readWhole(const fs::path &path) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly))
        fail("open", path, file);
    auto bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail("read", path, file);
    return bytes;
}

} // namespace

SealedFileMediaStore::SealedFileMediaStore(ExamStore &store, NativeBridge &native, WallMs wallMs)
    : store_(store)
    , native_(native)
    , wallMs_(std::move(wallMs)) {}

QCoro::Task<bool> SealedFileMediaStore::has(std::string key) {
    auto lookup = store_.mediaRow(std::move(key));
    const auto row = co_await std::move(lookup);
    co_return row &&fs::exists(row->path);
}

QCoro::Task<> SealedFileMediaStore::put(std::string key, QByteArray bytes) {
    const fs::path path = store_.mediaDir() / mediaFileName(key);
    const fs::path temporary = fs::path(path).concat(".part");
    writeReplacing(path, temporary, native_.seal(bytes));
    MediaRow row{key, path.string(), bytes.size(), mediaContentType(key)};
    auto upsert = store_.upsertMedia(std::move(row), wallMs_());
    co_await std::move(upsert);
}

QCoro::Task<std::optional<MediaBlob>> SealedFileMediaStore::get(std::string key) {
    const auto alive = guard_.token();
    auto lookup = store_.mediaRow(key);
    const auto row = co_await std::move(lookup);
    if (!alive || !row || !fs::exists(row->path))
        co_return std::nullopt;
    auto bytes = native_.unseal(readWhole(row->path));
    // Only bookkeeping: a failed touch must not cost the student the image.
    startDetached(store_.touchMedia(key, wallMs_()), {});
    co_return MediaBlob{std::move(key), row->contentType, std::move(bytes)};
}

} // namespace quorlan
