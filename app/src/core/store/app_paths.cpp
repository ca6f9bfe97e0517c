/*
 * Finds the data root, names the databases in it and deletes what the application keeps there.
 * Paths are put together on the calling thread, while creating and deleting run through
 * offUiThread on a worker made for that one task. These functions only remove files, so a database
 * has to be closed before its files are deleted.
 */
#include "core/store/app_paths.h"

#include "core/async/background_worker.h"
#include "core/files/private_files.h"

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quorlan {

namespace {

// The platform's application-support folder, as the XDG base directories
// define it.
std::filesystem::path dataHome() {
    // A relative value such as "data" is ignored, as the XDG rules ask, and HOME decides instead.
    if (const char *set = std::getenv("XDG_DATA_HOME"); set != nullptr && set[0] == '/')
        return set;
    if (const char *home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "share";
    throw std::runtime_error("no data folder: XDG_DATA_HOME and HOME are not set");
}

std::vector<std::filesystem::path> withCompanions(const std::filesystem::path &database) {
    std::vector<std::filesystem::path> files{database};
    // SQLite appends these to the full file name, so store-7.db has store-7.db-wal beside it. They
    // must go with the database: a journal left behind could be replayed into a new file of the
    // same name.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        files.emplace_back(database.string() + suffix);
    return files;
}

// File-system work leaves the UI thread.
template <typename Fn> QCoro::Task<> offUiThread(Fn fn) {
    // Kept in the coroutine's frame, so the worker lives until its job has ended.
    BackgroundWorker worker("delete data");
    co_await worker.run(std::move(fn));
}

QCoro::Task<> deleteFiles(std::vector<std::filesystem::path> files) {
    return offUiThread([files = std::move(files)] {
        // This form of remove throws on a real failure, which leaves the later files in place.
        for (const auto &file : files)
            std::filesystem::remove(file); // false, not a failure, when it is not there
    });
}

} // namespace

QCoro::Task<AppPaths> AppPaths::resolve() {
    AppPaths paths(dataHome() / "Quorlan");
    auto makeRoot = [root = paths.root()] { makePrivateFolder(root); };
    co_await offUiThread(std::move(makeRoot));
    co_return paths;
}

std::filesystem::path AppPaths::userDatabase(std::int64_t userId) const {
    return root_ / ("store-" + std::to_string(userId) + ".db");
}

std::vector<std::filesystem::path> AppPaths::userDatabaseFiles(std::int64_t userId) const {
    return withCompanions(userDatabase(userId));
}

QCoro::Task<> AppPaths::deleteSharedFolders() const {
    // The paths are worked out now and owned by the job, so the AppPaths object need not outlive
    // the task.
    return offUiThread([folders = std::array{mediaDir(), webview2Dir(), logsDir()}] {
        for (const auto &folder : folders) {
            // With an error code, a failed deletion does not throw, and the loop goes on to the
            // next folder.
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    });
}

QCoro::Task<> AppPaths::deleteUserDatabase(std::int64_t userId) const {
    return deleteFiles(userDatabaseFiles(userId));
}

std::string examDbFileName(std::int64_t userId) {
    return "exam-" + std::to_string(userId) + ".db";
}

QCoro::Task<> deleteExamDatabaseFiles(std::filesystem::path root, std::int64_t userId) {
    return deleteFiles(withCompanions(root / examDbFileName(userId)));
}

} // namespace quorlan
