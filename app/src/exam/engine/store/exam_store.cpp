/*
 * Opens a user's store and holds the helpers its operations share: sealing, unsealing, grouped
 * writes and the check that the store still exists. Text is sealed before it goes into a job and
 * unsealed after its rows return, with requireStore() called in between.
 */
#include "exam/engine/store/exam_store.h"

#include "core/files/private_files.h"
#include "core/models/json_reader.h"
#include "core/native_bridge/native_bridge.h"
#include "core/store/app_paths.h"
#include "core/store/database_error.h"
#include "core/store/sqlite_connection.h"

#include <qn/toolkit/strict_utf8.h>
#include <sqlite3.h>

namespace quorlan {

// The bridge is kept by reference and must outlive the store.
ExamStore::ExamStore(std::filesystem::path databaseFile, NativeBridge &native,
                     std::filesystem::path mediaDir)
    : database_(std::move(databaseFile))
    , native_(native)
    , mediaDir_(std::move(mediaDir)) {}

std::unique_ptr<ExamStore> ExamStore::open(const std::filesystem::path &dataRoot,
                                           NativeBridge &native, std::int64_t userId) {
    // The folders come first because the database file is created inside the data root by a later
    // job.
    makePrivateFolder(dataRoot);
    const AppPaths paths(dataRoot);
    makePrivateFolder(paths.mediaDir());
    return std::make_unique<ExamStore>(dataRoot / examDbFileName(userId), native, paths.mediaDir());
}

QCoro::Task<> ExamStore::close() {
    return database_.close();
}

QCoro::Task<> ExamStore::writeTogether(std::vector<Step<void>> steps) {
    // The job owns the steps, since it runs after this call has suspended. An exception from one
    // step skips the rest and leaves the job, which makes the transaction fail as a whole.
    auto job = [steps = std::move(steps)](SqliteConnection &connection) {
        for (const Step<void> &step : steps)
            step(connection);
    };
    co_await database_.transaction(std::move(job));
}

SqlBlob ExamStore::seal(std::string_view text) {
    const QByteArray sealed =
        native_.seal(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    return SqlBlob(sealed.begin(), sealed.end());
}

std::string ExamStore::unseal(const SqlBlob &sealed) {
    const QByteArray plain = native_.unseal(QByteArray(
        reinterpret_cast<const char *>(sealed.data()), static_cast<qsizetype>(sealed.size())));
    // Strict: a malformed sequence fails instead of turning into U+FFFD.
    if (!qn::isWellFormedUtf8(std::string_view(plain.constData(), std::size_t(plain.size()))))
        throw JsonFormatError("A sealed value is not valid UTF-8");
    return plain.toStdString();
}

std::function<std::string(const SqlBlob &)> ExamStore::unsealer() {
    // Captures this, so the returned function must not be called once the store is gone.
    return [this](const SqlBlob &sealed) { return unseal(sealed); };
}

// Static, so a resumed read can call it without touching a store that may no longer exist.
void ExamStore::requireStore(const LifeGuard::Token &alive) {
    if (!alive)
        throw DatabaseError("the exam store was destroyed before the rows came back",
                            SQLITE_MISUSE);
}

} // namespace quorlan
