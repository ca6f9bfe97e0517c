#pragma once

#include <cstdint>
#include <filesystem>
#include <qcoro/qcorotask.h>
#include <vector>

namespace quorlan {

// The data root and every file and folder the application keeps in it.
//
// On Linux the root is $XDG_DATA_HOME/Quorlan when that variable holds an
// absolute path, else $HOME/.local/share/Quorlan: the folder the native
// library keeps its data key in.
class AppPaths {
public:
    explicit AppPaths(std::filesystem::path root)
        : root_(std::move(root)) {}

    // Finds the root and creates it with every missing folder above it.
    static QCoro::Task<AppPaths> resolve();

    const std::filesystem::path &root() const { return root_; }
    std::filesystem::path authFile() const { return root_ / "auth.bin"; }
    std::filesystem::path logsDir() const { return root_ / "logs"; }
    // The embedded browser's profile folder.
    std::filesystem::path webview2Dir() const { return root_ / "webview2"; }
    std::filesystem::path mediaDir() const { return root_ / "media"; }
    std::filesystem::path userDatabase(std::int64_t userId) const;
    // The database, then its "-wal", "-shm" and "-journal" companions.
    std::vector<std::filesystem::path> userDatabaseFiles(std::int64_t userId) const;

    // Deletes the media, web view and logs folders, in this order, each with
    // everything in it. A folder that cannot be deleted is left and the next
    // one is tried.
    QCoro::Task<> deleteSharedFolders() const;
    // Deletes the user's database files that exist; the first failure ends it.
    QCoro::Task<> deleteUserDatabase(std::int64_t userId) const;

private:
    std::filesystem::path root_;
};

// The file name of a user's exam database in the data root.
std::string examDbFileName(std::int64_t userId);

// Deletes the user's exam database in `root` and its companions that exist;
// the first failure ends it.
QCoro::Task<> deleteExamDatabaseFiles(std::filesystem::path root, std::int64_t userId);

} // namespace quorlan
