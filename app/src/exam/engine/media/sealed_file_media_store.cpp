/*
 * Keeps exam images sealed on disk with one database row per key. put() writes the file before the
 * row, while has() and get() look up the row before the file. Sealing and file work runs on
 * worker_; after a suspension each call tests its guard_ token before it touches members again.
 */
#include "exam/engine/media/sealed_file_media_store.h"

#include "core/async/detached.h"
#include "core/files/write_file_atomically.h"
#include "core/native_bridge/native_bridge.h"
#include "core/store/database_error.h"
#include "exam/engine/media/media_keys.h"
#include "exam/engine/store/exam_store.h"

#include <QFile>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>
#include <utility>

namespace quorlan {

namespace {

namespace fs = std::filesystem;

QByteArray readWhole(const fs::path &path) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly))
        throw fs::filesystem_error("open: " + file.errorString().toStdString(), path,
                                   std::make_error_code(std::errc::io_error));
    auto bytes = file.readAll();
    // readAll() returns what it got even when reading fails part way, so the error is tested
    // afterwards and a cut-off file is not passed on to unseal().
    if (file.error() != QFileDevice::NoError)
        throw fs::filesystem_error("read: " + file.errorString().toStdString(), path,
                                   std::make_error_code(std::errc::io_error));
    return bytes;
}

} // namespace

SealedFileMediaStore::SealedFileMediaStore(ExamStore &store, NativeBridge &native, WallMs wallMs)
    : store_(store)
    , storeAlive_(store.lifetime())
    , native_(native)
    , wallMs_(std::move(wallMs))
    , worker_(QStringLiteral("sealed media")) {}

void SealedFileMediaStore::requireStore() const {
    // Called before store_ is used, since that reference dangles once the exam store is gone.
    if (!storeAlive_)
        throw DatabaseError("the exam store of these images was closed", SQLITE_MISUSE);
}

QCoro::Task<bool> SealedFileMediaStore::has(std::string key) {
    const auto alive = guard_.token();
    requireStore();
    auto lookup = store_.mediaRow(std::move(key));
    const auto row = co_await std::move(lookup);
    if (!alive || !row)
        co_return false;
    auto fileExists = [path = fs::path(row->path)] { return fs::exists(path); };
    co_return co_await worker_.run(std::move(fileExists));
}

QCoro::Task<> SealedFileMediaStore::put(std::string key, QByteArray bytes) {
    const auto alive = guard_.token();
    requireStore();
    const fs::path path = store_.mediaDir() / mediaFileName(key);
    const qsizetype size = bytes.size();
    // The job owns the bytes and a copy of the path and holds no pointer to this store. The size
    // is taken above because the bytes are moved in here.
    auto sealAndWrite = [native = &native_, path, bytes = std::move(bytes)] {
        writeFileAtomically(path, native->seal(bytes));
    };
    co_await worker_.run(std::move(sealAndWrite));
    if (!alive)
        co_return;
    // The exam store may have closed while the worker wrote. The call then throws and leaves a
    // file with no row, which has() and get() treat as absent.
    requireStore();
    // The row records the size before sealing.
    MediaRow row{key, path.string(), size, mediaContentType(key)};
    auto upsert = store_.upsertMedia(std::move(row), wallMs_());
    co_await std::move(upsert);
}

QCoro::Task<std::optional<MediaBlob>> SealedFileMediaStore::get(std::string key) {
    const auto alive = guard_.token();
    requireStore();
    auto lookup = store_.mediaRow(key);
    const auto row = co_await std::move(lookup);
    if (!alive || !row)
        co_return std::nullopt;
    auto readAndUnseal = [native = &native_,
                          path = fs::path(row->path)]() -> std::optional<QByteArray> {
        if (!fs::exists(path))
            return std::nullopt;
        return native->unseal(readWhole(path));
    };
    auto bytes = co_await worker_.run(std::move(readAndUnseal));
    if (!alive || !bytes)
        co_return std::nullopt;
    // Only bookkeeping: a failed touch must not cost the student the image.
    if (storeAlive_)
        startDetached(store_.touchMedia(key, wallMs_()), {});
    co_return MediaBlob{std::move(key), row->contentType, std::move(*bytes)};
}

} // namespace quorlan
